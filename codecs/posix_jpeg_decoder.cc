// JPEG through libjpeg-turbo, read from its source through a source manager
// of our own as it is decoded, shrunk as it loads (scale_num / 8) to no
// less than it is asked for, and read a row at a time into the sink, so
// that a 12-megapixel photo for the palmtop's screen costs a few hundred
// kilobytes.
// A JPEG of several scans is held whole by libjpeg as coefficients, and
// its probe says how many bytes they take (picture_info.h).
// CMYK and YCCK pictures come out as CMYK and are turned to light here;
// an Adobe marker means the inverted inks that Adobe's programs write.
// libjpeg is opened on the first JPEG (posix_library.h); the library checks
// that the header's version and size of its struct are its own, and says so.
#include <jerror.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

// jpeglib.h wants stdio.h's size_t and FILE before it.
#include <jpeglib.h>

#include "codecs/exif_orientation.h"
#include "codecs/exif_segments.h"
#include "codecs/jpeg_shrink.h"
#include "codecs/posix_decoders.h"
#include "codecs/posix_library.h"
#include "codecs/source_reader.h"

namespace psion {
namespace {

constexpr int kApp1 = JPEG_APP0 + 1;

// libjpeg's calls used here, found in the library when it is first needed.
struct Jpeg {
  decltype(&jpeg_std_error) std_error = nullptr;
  decltype(&jpeg_CreateDecompress) create_decompress = nullptr;
  decltype(&jpeg_destroy_decompress) destroy_decompress = nullptr;
  decltype(&jpeg_resync_to_restart) resync_to_restart = nullptr;
  decltype(&jpeg_save_markers) save_markers = nullptr;
  decltype(&jpeg_read_header) read_header = nullptr;
  decltype(&jpeg_has_multiple_scans) has_multiple_scans = nullptr;
  decltype(&jpeg_start_decompress) start_decompress = nullptr;
  decltype(&jpeg_read_scanlines) read_scanlines = nullptr;
  decltype(&jpeg_finish_decompress) finish_decompress = nullptr;
};

bool FindAll(void* library, Jpeg& jpeg) {
  return FindFunction(library, "jpeg_std_error", jpeg.std_error) &&
         FindFunction(library, "jpeg_CreateDecompress", jpeg.create_decompress) &&
         FindFunction(library, "jpeg_destroy_decompress", jpeg.destroy_decompress) &&
         FindFunction(library, "jpeg_resync_to_restart", jpeg.resync_to_restart) &&
         FindFunction(library, "jpeg_save_markers", jpeg.save_markers) &&
         FindFunction(library, "jpeg_read_header", jpeg.read_header) &&
         FindFunction(library, "jpeg_has_multiple_scans", jpeg.has_multiple_scans) &&
         FindFunction(library, "jpeg_start_decompress", jpeg.start_decompress) &&
         FindFunction(library, "jpeg_read_scanlines", jpeg.read_scanlines) &&
         FindFunction(library, "jpeg_finish_decompress", jpeg.finish_decompress);
}

const Jpeg* OpenJpeg() { return OpenOnce<Jpeg, FindAll>("libjpeg.so.62"); }

constexpr char kNoLibjpeg[] =
    "a JPEG picture, and libjpeg is not installed to read it (Debian's libjpeg62-turbo)";

struct Failure {
  jpeg_error_mgr manager;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr cinfo) {
  auto* failure = reinterpret_cast<Failure*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, failure->message);
  longjmp(failure->jump, 1);
}

// libjpeg warns of damage and goes on, filling what it could not decode with
// gray: a file cut short, a scan cut and closed by an end marker, a broken
// code. The user would never know, so each is an error. Only the warnings
// that say nothing of the pixels let the picture go on.
bool WarnsOfDamage(int code) {
  return code != JWRN_JFIF_MAJOR && code != JWRN_ADOBE_XFORM && code != JWRN_BOGUS_ICC;
}

void OnMessage(j_common_ptr cinfo, int level) {
  if (level < 0 && WarnsOfDamage(cinfo->err->msg_code)) OnError(cinfo);
}

// The reader's state, outside the setjmp.
struct Reading {
  Reading(const Jpeg* library, ByteSource& source) : jpeg(library), reader(source) {}
  const Jpeg* jpeg;
  SourceReader reader;
  RowSink* sink = nullptr;  // none when only probing
  PictureShape at_least;
  ProbeResult probe;
  std::vector<uint8_t> row;
};

// The source manager over the reader: libjpeg takes the reader's buffer as
// it is. At the end of the bytes, or where they cannot be read, it is
// given an end marker, and warned, as jpeg_mem_src does: the warning is
// damage (WarnsOfDamage).
struct Source {
  jpeg_source_mgr manager;
  Reading* reading;
};

constexpr JOCTET kEnd[] = {0xFF, JPEG_EOI};

void InitSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr cinfo) {
  auto* source = reinterpret_cast<Source*>(cinfo->src);
  SourceReader& reader = source->reading->reader;
  const std::span<const uint8_t> next = reader.Peek();
  if (next.empty()) {
    WARNMS(cinfo, JWRN_JPEG_EOF);
    source->manager.next_input_byte = kEnd;
    source->manager.bytes_in_buffer = sizeof kEnd;
    return TRUE;
  }
  reader.Skip(next.size());
  source->manager.next_input_byte = next.data();
  source->manager.bytes_in_buffer = next.size();
  return TRUE;
}

void SkipInput(j_decompress_ptr cinfo, long count) {
  auto* source = reinterpret_cast<Source*>(cinfo->src);
  if (count <= 0) return;
  const auto skip = static_cast<size_t>(count);
  if (skip <= source->manager.bytes_in_buffer) {
    source->manager.next_input_byte += skip;
    source->manager.bytes_in_buffer -= skip;
    return;
  }
  SourceReader& reader = source->reading->reader;
  reader.Seek(reader.at() + (skip - source->manager.bytes_in_buffer));
  source->manager.bytes_in_buffer = 0;
}

void TermSource(j_decompress_ptr) {}

void SetSource(j_decompress_ptr cinfo, Source& source) {
  source.manager.init_source = InitSource;
  source.manager.fill_input_buffer = FillInput;
  source.manager.skip_input_data = SkipInput;
  source.manager.resync_to_restart = source.reading->jpeg->resync_to_restart;
  source.manager.term_source = TermSource;
  source.manager.bytes_in_buffer = 0;
  source.manager.next_input_byte = nullptr;
  cinfo->src = &source.manager;
}

// The first APP1 of EXIF data decides, as cameras and viewers take it: a
// second one (an editor's copy, say) never overrides it.
int Orientation(j_decompress_ptr cinfo) {
  for (jpeg_saved_marker_ptr m = cinfo->marker_list; m != nullptr; m = m->next) {
    const std::span<const uint8_t> payload{m->data, m->data_length};
    if (m->marker == kApp1 && IsExifPayload(payload)) return ExifOrientation(payload);
  }
  return kUpright;
}

// What libjpeg holds for a JPEG of several scans, read to its first scan:
// every block's DCTSIZE2 coefficients for the whole picture, each
// component's blocks rounded up to its sampling factors, as its
// coefficient controller allocates them.
uint64_t WholeBytes(const Jpeg& jpeg, j_decompress_ptr cinfo) {
  if (!jpeg.has_multiple_scans(cinfo)) return 0;
  const auto up = [](JDIMENSION blocks, int factor) {
    const auto f = static_cast<uint64_t>(factor);
    return (uint64_t{blocks} + f - 1) / f * f;
  };
  uint64_t blocks = 0;
  for (int i = 0; i < cinfo->num_components; ++i) {
    const jpeg_component_info& component = cinfo->comp_info[i];
    blocks += up(component.width_in_blocks, component.h_samp_factor) *
              up(component.height_in_blocks, component.v_samp_factor);
  }
  return blocks * DCTSIZE2 * sizeof(JCOEF);
}

PixelLayout AskForLayout(j_decompress_ptr cinfo) {
  switch (cinfo->jpeg_color_space) {
    case JCS_GRAYSCALE:
      cinfo->out_color_space = JCS_GRAYSCALE;
      return PixelLayout::kGray;
    case JCS_CMYK:
    case JCS_YCCK:
      cinfo->out_color_space = JCS_CMYK;
      return cinfo->saw_Adobe_marker ? PixelLayout::kInvertedCmyk : PixelLayout::kCmyk;
    default:
      cinfo->out_color_space = JCS_RGB;
      return PixelLayout::kRgb;
  }
}

void ReadRows(j_decompress_ptr cinfo, Reading& reading) {
  const Jpeg& jpeg = *reading.jpeg;
  const PictureShape stored{cinfo->image_width, cinfo->image_height};
  const PixelLayout layout = AskForLayout(cinfo);
  cinfo->scale_num = static_cast<unsigned>(ShrinkEighths(stored, reading.at_least));
  cinfo->scale_denom = 8;
  jpeg.start_decompress(cinfo);
  const size_t width = cinfo->output_width;
  reading.sink->Begin({width, cinfo->output_height});
  reading.row.resize(width * static_cast<size_t>(cinfo->output_components));
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW row = reading.row.data();
    jpeg.read_scanlines(cinfo, &row, 1);
    reading.sink->Row(reading.row, layout);
  }
  jpeg.finish_decompress(cinfo);
}

// Only libjpeg's own calls run under the setjmp; everything that must be
// freed lives in `reading`.
bool Read(Reading& reading, Failure& failure) {
  const Jpeg& jpeg = *reading.jpeg;
  jpeg_decompress_struct cinfo = {};
  Source source = {{}, &reading};
  cinfo.err = jpeg.std_error(&failure.manager);
  failure.manager.error_exit = OnError;
  failure.manager.emit_message = OnMessage;
  if (setjmp(failure.jump) != 0) {
    jpeg.destroy_decompress(&cinfo);
    return false;
  }
  // jpeg_create_decompress, as the header spells it.
  jpeg.create_decompress(&cinfo, JPEG_LIB_VERSION, sizeof cinfo);
  SetSource(&cinfo, source);
  jpeg.save_markers(&cinfo, kApp1, 0xFFFF);
  jpeg.read_header(&cinfo, TRUE);
  reading.probe.info = {PictureKind::kJpeg,
                        {cinfo.image_width, cinfo.image_height},
                        Orientation(&cinfo),
                        WholeBytes(jpeg, &cinfo)};
  if (reading.sink != nullptr) ReadRows(&cinfo, reading);
  jpeg.destroy_decompress(&cinfo);
  return true;
}

}  // namespace

bool LooksLikeJpeg(std::span<const uint8_t> head) {
  return head.size() >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

ProbeResult ProbeJpeg(ByteSource& source) {
  const Jpeg* jpeg = OpenJpeg();
  if (jpeg == nullptr) return {DecodeFault::kUnsupported, kNoLibjpeg, {}};
  Reading reading(jpeg, source);
  Failure failure = {};
  if (!Read(reading, failure))
    return {DecodeFault::kDamaged, std::string("damaged JPEG: ") + failure.message, {}};
  return reading.probe;
}

DecodeStatus DecodeJpeg(ByteSource& source, PictureShape at_least, RowSink& sink) {
  const Jpeg* jpeg = OpenJpeg();
  if (jpeg == nullptr) return Faulted(DecodeFault::kUnsupported, kNoLibjpeg);
  Reading reading(jpeg, source);
  reading.sink = &sink;
  reading.at_least = at_least;
  Failure failure = {};
  if (!Read(reading, failure)) {
    return Faulted(DecodeFault::kDamaged, std::string("damaged JPEG: ") + failure.message);
  }
  return {};
}

}  // namespace psion
