#include "web/page_api.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "format/machines.h"
#include "format/mbm_writer.h"
#include "format/pic_layout.h"
#include "format/pic_writer.h"
#include "imaging/colour_picture.h"
#include "imaging/colour_rows.h"
#include "imaging/dither.h"
#include "imaging/gray_rows.h"
#include "imaging/luma.h"
#include "imaging/scale.h"
#include "imaging/screen.h"
#include "imaging/slice.h"
#include "imaging/thresholds.h"
#include "naming/colour_name.h"
#include "naming/names.h"
#include "naming/output_names.h"
#include "naming/palmtop_name.h"
#include "road/coverage.h"
#include "road/limits.h"
#include "road/machine_bitmaps.h"
#include "web/pic_reading.h"
#include "web/picture_structure.h"
#include "web/tone_paint.h"

struct PsionMade {
  std::vector<uint8_t> bytes;
  size_t pictures = 0;
  int planes = 0;
  std::string words;
};

struct PsionReading {
  PsionReading(const char* file_name, std::vector<uint8_t> bytes, psion::PairingMode mode)
      : name(file_name), reading(name, std::move(bytes), mode) {}

  std::string name;
  psion::PicReading reading;
};

namespace {

// A picture's name in the browser has no folder; "/" is as good as any.
constexpr std::string_view kPageSeparators = "/";

// Copies `text` and its ending 0 byte to `out`; returns its length, or 0
// when it needs more than `capacity` bytes.
size_t CopyOut(const std::string& text, char* out, size_t capacity) {
  if (text.size() + 1 > capacity) return 0;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return text.size();
}

psion::PairingMode ToPairingMode(int mode) {
  if (mode == 1) return psion::PairingMode::kNone;
  if (mode == 2) return psion::PairingMode::kAll;
  return psion::PairingMode::kAuto;
}

psion::Thresholds ToThresholds(int lower, int upper) {
  return {static_cast<uint8_t>(lower), static_cast<uint8_t>(upper)};
}

std::array<psion::BitmapShape, 2> TwoPlanes(size_t width, size_t height) {
  return {psion::BitmapShape{width, height}, psion::BitmapShape{width, height}};
}

// The machine numbered `machine`, or the default one for a number out of range.
const psion::Machine& MachineAt(int machine) {
  const auto machines = psion::Machines();
  if (machine < 0 || static_cast<size_t>(machine) >= machines.size()) {
    return psion::DefaultMachine();
  }
  return machines[static_cast<size_t>(machine)];
}

psion::ScalePlan PagePlan(size_t width, size_t height, int mode, int machine) {
  const psion::ScaleMode modes[] = {psion::ScaleMode::kFit, psion::ScaleMode::kFill,
                                    psion::ScaleMode::kKeep};
  const psion::Machine& screen = MachineAt(machine);
  return psion::PlanScale({width, height}, modes[mode >= 0 && mode <= 2 ? mode : 0],
                          {screen.width, screen.height});
}

// A colour as --background and --key take it; "" is `empty`.
std::optional<psion::Rgb> PageColour(std::string_view text, std::optional<psion::Rgb> empty) {
  if (text.empty()) return empty;
  return psion::ColourNamed(text);
}

// A picture's bitmaps, gray or colour, with the mask of `coverage` if any.
psion::RoadPlanes PageBitmaps(const psion::GrayPicture& picture, const psion::BitmapRule& rule,
                              const psion::GrayPicture* coverage) {
  return psion::BitmapsOf(picture.pixels, {picture.width, picture.height}, rule, coverage);
}
psion::RoadPlanes PageBitmaps(const psion::ColourPicture& picture, const psion::BitmapRule&,
                              const psion::GrayPicture* coverage) {
  return psion::ColourBitmapsOf(picture.pixels, {picture.width, picture.height}, coverage);
}

// The picture cut into frames, one file of all of them, as --tiles makes
// it; each frame's mask cut from `coverage` the same, when there is one.
template <typename Picture>
void MakeFrames(const Picture& picture, const psion::GrayPicture* coverage,
                psion::PictureShape frame, const psion::BitmapRule& rule, PsionMade& made) {
  if (picture.width < frame.width || picture.height < frame.height) {
    made.words = psion::NoWholeFrameText(picture, frame);
    return;
  }
  const auto cut = psion::CutIntoFrames(picture, frame);
  if (!psion::FileHolds(frame, cut.frames.size(), rule, &made.words)) return;
  psion::Frames masks;
  if (coverage != nullptr) masks = psion::CutIntoFrames(*coverage, frame);
  std::vector<psion::RoadPlanes> frames;
  for (size_t i = 0; i < cut.frames.size(); ++i) {
    frames.push_back(
        PageBitmaps(cut.frames[i], rule, coverage != nullptr ? &masks.frames[i] : nullptr));
  }
  made.bytes = psion::FileOf(frames, rule);
  made.pictures = frames.size();
  made.words = psion::LeftOverText(picture, frame, cut);
}

// The machine's rule, at `grays` on a machine of grays, with a mask where
// there is a `coverage` and the machine's MBM holds one.
psion::BitmapRule PageRule(int machine, int lower, int upper, int dither, int grays,
                           const uint8_t* coverage) {
  const psion::Machine& m = MachineAt(machine);
  psion::BitmapRule rule = psion::MachineRule(m, ToThresholds(lower, upper), dither == 1);
  if (rule.mbm && !m.color && grays == 4) rule.grays = 4;
  rule.mask = rule.mbm && coverage != nullptr;
  return rule;
}

// A copy of the width * height pixels at `pixels`.
psion::GrayPicture PagePicture(const uint8_t* pixels, size_t width, size_t height) {
  return {width, height, std::vector<uint8_t>(pixels, pixels + width * height)};
}
psion::ColourPicture PageColourPicture(const uint8_t* rgb, size_t width, size_t height) {
  return {width, height, std::vector<uint8_t>(rgb, rgb + psion::kColourBytes * width * height)};
}

// The machine's file of `picture` (already scaled), gray or colour: dithered
// first when the rule asks, whole or cut into frames of `tile`, each bitmap
// with its mask of `coverage` when the rule has one.
template <typename Picture>
PsionMade* MakeFile(Picture picture, const uint8_t* coverage, const psion::BitmapRule& rule,
                    psion::PictureShape tile) {
  const size_t width = picture.width;
  const size_t height = picture.height;
  psion::DitherForBitmaps(picture, rule);
  const psion::GrayPicture mask =
      rule.mask ? PagePicture(coverage, width, height) : psion::GrayPicture{};
  auto made = std::make_unique<PsionMade>();
  made->planes = rule.mbm ? (rule.mask ? 2 : 1) : rule.planes;
  if (tile.width == 0 || tile.height == 0) {
    const psion::RoadPlanes bitmaps[] = {PageBitmaps(picture, rule, rule.mask ? &mask : nullptr)};
    made->bytes = psion::FileOf(bitmaps, rule);
    made->pictures = 1;
    return made.release();
  }
  MakeFrames(picture, rule.mask ? &mask : nullptr, tile, rule, *made);
  return made.release();
}

// An icon's squares, gray or colour, set on the backdrop.
std::vector<psion::RoadPlanes> PageIcon(const psion::GrayPicture& upright,
                                        const psion::GrayPicture* mask, bool both,
                                        psion::ScaleMode mode, const psion::Backdrop& backdrop,
                                        const psion::BitmapRule& rule) {
  return psion::IconOf(upright, mask, both, mode, backdrop.Gray(), rule);
}
std::vector<psion::RoadPlanes> PageIcon(const psion::ColourPicture& upright,
                                        const psion::GrayPicture* mask, bool, psion::ScaleMode mode,
                                        const psion::Backdrop& backdrop,
                                        const psion::BitmapRule& rule) {
  return psion::IconOf(upright, mask, mode, backdrop.background, rule);
}

// The file of the icon of `upright`, gray or colour. The Series 5 family's
// icons carry their masks: a picture without a coverage shows whole.
template <typename Picture>
PsionMade* MakeIcon(const Picture& upright, const uint8_t* coverage, psion::BitmapRule rule,
                    int fill, int both, const char* background) {
  psion::GrayPicture shows{upright.width, upright.height,
                           std::vector<uint8_t>(upright.width * upright.height, 255)};
  if (coverage != nullptr) shows = PagePicture(coverage, upright.width, upright.height);
  rule.mask = rule.mbm;
  const psion::Backdrop backdrop{PageColour(background, psion::Rgb{}).value_or(psion::Rgb{}),
                                 std::nullopt};
  const std::vector<psion::RoadPlanes> icon =
      PageIcon(upright, rule.mask ? &shows : nullptr, both == 1 && !rule.mbm,
               fill == 1 ? psion::ScaleMode::kFill : psion::ScaleMode::kFit, backdrop, rule);
  auto made = std::make_unique<PsionMade>();
  made->bytes = psion::FileOf(icon, rule);
  made->pictures = icon.size();
  made->planes = static_cast<int>(icon.back().planes.size());
  return made.release();
}

// The backdrop of psion_gray() and psion_colour(): 0, or 1 when the
// background is no colour, 2 when the key is none.
int PageBackdrop(const char* background, const char* key, psion::Backdrop& backdrop) {
  const std::optional<psion::Rgb> paper = PageColour(background, psion::Rgb{});
  if (!paper) return 1;
  backdrop = {*paper, std::nullopt};
  if (*key != '\0') {
    backdrop.key = psion::ColourNamed(key);
    if (!backdrop.key) return 2;
  }
  return 0;
}

}  // namespace

extern "C" {

int psion_min_lower(void) { return psion::kMinLower; }
int psion_max_lower(void) { return psion::kMaxLower; }
int psion_max_upper(void) { return psion::kMaxUpper; }
int psion_screen_width(void) { return psion::kScreenWidth; }
int psion_screen_height(void) { return psion::kScreenHeight; }
int psion_max_bitmap_side(void) { return static_cast<int>(psion::kMaxBitmapSide); }
int psion_max_bitmap_bytes(void) { return static_cast<int>(psion::kMaxBitmapBytes); }

int psion_gray(const uint8_t* rgba, size_t count, const char* background, const char* key,
               uint8_t* gray) {
  psion::Backdrop backdrop;
  if (const int fault = PageBackdrop(background, key, backdrop); fault != 0) return fault;
  psion::GrayFromRow({rgba, psion::kRgbaBytes * count}, psion::PixelLayout::kRgba, {gray, count},
                     backdrop);
  return 0;
}

int psion_colour(const uint8_t* rgba, size_t count, const char* background, const char* key,
                 uint8_t* rgb) {
  psion::Backdrop backdrop;
  if (const int fault = PageBackdrop(background, key, backdrop); fault != 0) return fault;
  psion::ColourFromRow({rgba, psion::kRgbaBytes * count}, psion::PixelLayout::kRgba,
                       {rgb, psion::kColourBytes * count}, backdrop);
  return 0;
}

int psion_machine_count(void) { return static_cast<int>(psion::Machines().size()); }

int psion_default_machine(void) {
  return static_cast<int>(&psion::DefaultMachine() - psion::Machines().data());
}

int psion_machine_makes_mbm(int machine) {
  return MachineAt(machine).file == psion::MachineFile::kMbm ? 1 : 0;
}

int psion_machine_takes_grays(int machine) {
  return psion_machine_makes_mbm(machine) == 1 && !MachineAt(machine).color ? 1 : 0;
}

int psion_machine_shows_colour(int machine) { return MachineAt(machine).color ? 1 : 0; }

size_t psion_machine_text(int machine, int described, char* out, size_t capacity) {
  const psion::Machine& m = MachineAt(machine);
  if (described == 0) return CopyOut(std::string(m.name), out, capacity);
  return CopyOut(std::string(m.title) + ": " + std::to_string(m.width) + " \u00d7 " +
                     std::to_string(m.height) + ", " + std::string(psion::MachineShows(m)),
                 out, capacity);
}

int psion_check_thresholds(int lower, int upper) {
  return static_cast<int>(psion::CheckThresholds(lower, upper));
}

void psion_dither(uint8_t* pixels, size_t width, size_t height, int lower, int upper) {
  psion::DitherThreeTones({pixels, width * height}, width, ToThresholds(lower, upper));
}

void psion_scaled_size(size_t width, size_t height, int mode, int machine, size_t* size) {
  const psion::ScalePlan plan = PagePlan(width, height, mode, machine);
  size[0] = plan.kept.width;
  size[1] = plan.kept.height;
}

void psion_scale_gray(const uint8_t* gray, size_t width, size_t height, int mode, int machine,
                      uint8_t* out) {
  psion::GrayPicture picture{width, height, std::vector<uint8_t>(gray, gray + width * height)};
  const psion::GrayPicture scaled =
      psion::ScaleByPlan(std::move(picture), PagePlan(width, height, mode, machine));
  std::memcpy(out, scaled.pixels.data(), scaled.pixels.size());
}

void psion_scale_colour(const uint8_t* rgb, size_t width, size_t height, int mode, int machine,
                        uint8_t* out) {
  const psion::ColourPicture scaled = psion::ScaleByPlan(PageColourPicture(rgb, width, height),
                                                         PagePlan(width, height, mode, machine));
  std::memcpy(out, scaled.pixels.data(), scaled.pixels.size());
}

void psion_slice(const uint8_t* gray, size_t count, int lower, int upper, uint8_t* planes) {
  psion::SlicePixels({gray, count}, ToThresholds(lower, upper), {planes, count},
                     {planes + count, count});
}

void psion_paint_planes(const uint8_t* planes, size_t count, uint8_t* rgba) {
  psion::PaintPlanes({planes, count}, {planes + count, count}, {rgba, 4 * count});
}

int psion_check_two_planes(size_t width, size_t height) {
  return static_cast<int>(psion::CheckPicShapes(TwoPlanes(width, height)));
}

size_t psion_two_plane_pic_bytes(size_t width, size_t height) {
  return psion::PicFileBytes(TwoPlanes(width, height));
}

void psion_write_two_plane_pic(const uint8_t* planes, size_t width, size_t height, uint8_t* out) {
  const size_t count = width * height;
  const psion::RawBitmap bitmaps[] = {{{width, height}, {planes, count}},
                                      {{width, height}, {planes + count, count}}};
  psion::WritePicFile(bitmaps, {out, psion_two_plane_pic_bytes(width, height)});
}

int psion_check_file(size_t width, size_t height, int machine) {
  const psion::Machine& m = MachineAt(machine);
  if (m.file == psion::MachineFile::kPic) {
    const std::vector<psion::BitmapShape> shapes(m.planes, psion::BitmapShape{width, height});
    return static_cast<int>(psion::CheckPicShapes(shapes));
  }
  return width > psion::kMostMbmSide || height > psion::kMostMbmSide ? 5 : 0;
}

int psion_coverage(const uint8_t* rgba, size_t count, const char* key, uint8_t* coverage) {
  psion::Backdrop backdrop{psion::Rgb{0, 0, 0}, std::nullopt};
  if (*key != '\0') {
    backdrop.key = psion::ColourNamed(key);
    if (!backdrop.key) return 2;
  }
  const std::span<const uint8_t> pixels{rgba, psion::kRgbaBytes * count};
  std::vector<uint8_t> over_white(count);
  psion::GrayFromRow(pixels, psion::PixelLayout::kRgba, {coverage, count}, backdrop);
  backdrop.background = psion::Rgb{};
  psion::GrayFromRow(pixels, psion::PixelLayout::kRgba, over_white, backdrop);
  psion::CoverageFromBackdrops(over_white, {coverage, count});
  return 0;
}

PsionMade* psion_make_file(const uint8_t* gray, size_t width, size_t height, int machine, int lower,
                           int upper, int dither, size_t tile_width, size_t tile_height, int grays,
                           const uint8_t* coverage) {
  return MakeFile(PagePicture(gray, width, height), coverage,
                  PageRule(machine, lower, upper, dither, grays, coverage),
                  {tile_width, tile_height});
}

PsionMade* psion_make_colour_file(const uint8_t* rgb, size_t width, size_t height, int machine,
                                  int dither, size_t tile_width, size_t tile_height,
                                  const uint8_t* coverage) {
  return MakeFile(PageColourPicture(rgb, width, height), coverage,
                  PageRule(machine, 85, 170, dither, 16, coverage), {tile_width, tile_height});
}

PsionMade* psion_make_icon(const uint8_t* gray, size_t width, size_t height, int machine, int lower,
                           int upper, int dither, int fill, int both, const char* background,
                           int grays, const uint8_t* coverage) {
  return MakeIcon(PagePicture(gray, width, height), coverage,
                  PageRule(machine, lower, upper, dither, grays, nullptr), fill, both, background);
}

PsionMade* psion_make_colour_icon(const uint8_t* rgb, size_t width, size_t height, int machine,
                                  int dither, int fill, const char* background,
                                  const uint8_t* coverage) {
  return MakeIcon(PageColourPicture(rgb, width, height), coverage,
                  PageRule(machine, 85, 170, dither, 16, nullptr), fill, 0, background);
}

void psion_made_free(PsionMade* made) { const std::unique_ptr<PsionMade> owned(made); }

const uint8_t* psion_made_bytes(const PsionMade* made) { return made->bytes.data(); }

size_t psion_made_size(const PsionMade* made) { return made->bytes.size(); }

size_t psion_made_pictures(const PsionMade* made) { return made->pictures; }

int psion_made_planes(const PsionMade* made) { return made->planes; }

const char* psion_made_words(const PsionMade* made) { return made->words.c_str(); }

size_t psion_file_name(const char* name, int machine, char* out, size_t capacity) {
  if (psion_machine_makes_mbm(machine) == 0) return psion_pic_name(name, out, capacity);
  return CopyOut(psion::DeriveLongName(name, ".mbm", kPageSeparators), out, capacity);
}

size_t psion_pic_name(const char* name, char* out, size_t capacity) {
  return CopyOut(psion::DeriveName(name, ".PIC", kPageSeparators).on_disk, out, capacity);
}

size_t psion_pic_name_warning(const char* pic, char* out, size_t capacity) {
  if (psion::PalmtopTakes(pic)) return 0;
  const std::string text = std::string(pic) + ": the palmtop takes no such name (" +
                           std::string(psion::kPalmtopPicRule) + "); rename it " +
                           psion::PalmtopNameFor(pic) + " before copying it.";
  return CopyOut(text, out, capacity);
}

int psion_check_picture(const uint8_t* bytes, size_t size, char* why, size_t capacity) {
  std::string reason;
  if (psion::PictureLooksWhole({bytes, size}, &reason)) return 1;
  const size_t kept = std::min(reason.size(), capacity - 1);
  std::memcpy(why, reason.data(), kept);
  why[kept] = '\0';
  return 0;
}

int psion_is_pic(const uint8_t* bytes, size_t size) {
  return psion::HasPicSignature({bytes, size}) ? 1 : 0;
}

PsionReading* psion_read_pic(const char* name, const uint8_t* bytes, size_t size, int mode) {
  return std::make_unique<PsionReading>(name, std::vector<uint8_t>(bytes, bytes + size),
                                        ToPairingMode(mode))
      .release();
}

void psion_reading_free(PsionReading* reading) {
  const std::unique_ptr<PsionReading> owned(reading);
}

int psion_reading_is_pic(const PsionReading* reading) { return reading->reading.is_pic() ? 1 : 0; }

const char* psion_reading_listing(const PsionReading* reading) {
  return reading->reading.listing().c_str();
}

size_t psion_reading_message_count(const PsionReading* reading) {
  return reading->reading.messages().size();
}

const char* psion_reading_message(const PsionReading* reading, size_t index) {
  return reading->reading.messages()[index].text.c_str();
}

int psion_reading_message_is_fault(const PsionReading* reading, size_t index) {
  return reading->reading.messages()[index].fault ? 1 : 0;
}

size_t psion_reading_picture_count(const PsionReading* reading) {
  return reading->reading.picture_count();
}

int psion_reading_picture_width(const PsionReading* reading, size_t picture) {
  return reading->reading.Width(picture);
}

int psion_reading_picture_height(const PsionReading* reading, size_t picture) {
  return reading->reading.Height(picture);
}

int psion_reading_picture_drawable(const PsionReading* reading, size_t picture) {
  return reading->reading.Drawable(picture) ? 1 : 0;
}

size_t psion_reading_picture_name(const PsionReading* reading, size_t picture, char* out,
                                  size_t capacity) {
  const std::string png = psion::DeriveName(reading->name, ".PNG", kPageSeparators).on_disk;
  const size_t count = reading->reading.picture_count();
  return CopyOut(count == 1 ? png : psion::NumberedName(png, picture + 1), out, capacity);
}

void psion_reading_draw(PsionReading* reading, size_t picture, uint8_t* rgba) {
  const size_t count = size_t{reading->reading.Width(picture)} * reading->reading.Height(picture);
  reading->reading.DrawRgba(picture, {rgba, 4 * count});
}

}  // extern "C"
