// What inkroad's command line asks for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "format/machines.h"
#include "imaging/backdrop.h"
#include "imaging/scale_plan.h"
#include "imaging/slice.h"
#include "road/machine_bitmaps.h"

namespace psion {

// The application icon of --icon: the machine's (48 x 48, black and gray,
// for the Series 3a, 3c, 3mx and Siena; 24 x 24 black and white with
// --planes 1, for the Series 3; for the Series 5 family an MBM of 24, 32
// and 48 pixels square, each followed by its mask, what an AIF is built
// from), or both of the Series 3 family's in one PIC (--icon-both: the
// 24 x 24 bitmap, then the two of 48 x 48), which both machines take.
enum class IconKind { kNone, kMachine, kBoth };

enum class ShowChoice {
  kDefault,  // draw when there is one picture and standard output is a terminal
  kShow,
  kNoShow,
};

// The largest picture taken by default, in pixels: the largest camera
// sensors (a 200-megapixel phone, 16320 x 12240; 150-megapixel medium
// format) fit, and a picture that claims more is refused from its header.
inline constexpr uint64_t kDefaultMaxPixels = 200'000'000;

struct RoadOptions {
  std::vector<std::string> pictures;
  Thresholds thresholds{85, 170};
  ScaleMode mode = ScaleMode::kFit;
  PictureShape target{480, 160};
  bool dither = false;
  // The machine the files are made for; its screen is the target unless
  // --size is given, and it says whether they are PICs or MBMs.
  const Machine* machine = &DefaultMachine();
  int planes = 2;            // 2: black and gray; 1: black at LOWER alone
  unsigned grays = 16;       // an MBM's even levels of gray: 16 or 4
  std::string output;        // -o: the one picture's PIC; "-": standard output
  std::string directory;     // -d: where the PICs go
  std::string join;          // --join: one PIC of every picture's bitmaps
  PictureShape tiles{0, 0};  // --tiles: each picture cut into frames of this size; 0: none
  Backdrop backdrop;         // --background, --key
  IconKind icon = IconKind::kNone;
  // --mask (and a Series 5 icon): each MBM bitmap followed by its one-bit
  // mask, black where the picture shows.
  bool mask = false;
  int jobs = 0;  // pictures at once; 0: the processors
  bool quiet = false;
  ShowChoice show = ShowChoice::kDefault;
  uint64_t max_pixels = kDefaultMaxPixels;
};

// Whether each picture is cut into frames (--tiles).
inline bool CutsTiles(const RoadOptions& options) { return options.tiles.width > 0; }

// Whether the PIC goes to standard output (-o -), where no file is named.
inline bool ToStandardOutput(const RoadOptions& options) { return options.output == "-"; }

// Whether the road ends in an MBM (the Series 5 family) rather than a PIC.
inline bool MakesMbm(const RoadOptions& options) {
  return options.machine->file == MachineFile::kMbm;
}

// How the road makes a picture's bitmaps for options.machine.
inline BitmapRule RuleOf(const RoadOptions& options) {
  BitmapRule rule;
  rule.mbm = MakesMbm(options);
  rule.color = options.machine->color;
  rule.planes = options.planes;
  rule.grays = options.grays;
  rule.thresholds = options.thresholds;
  rule.dither = options.dither;
  rule.mask = options.mask;
  return rule;
}

// The kind of file the road makes, as messages name it: "PIC" or "MBM".
inline std::string_view FileKindName(const RoadOptions& options) {
  return MakesMbm(options) ? "MBM" : "PIC";
}

}  // namespace psion
