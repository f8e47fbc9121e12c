// HEIC through libheif: the primary picture of the file, as it is shown
// (libheif turns, mirrors and crops it as the file asks, so it comes out
// upright), from the file read whole (probed so too: libheif's own reader
// stops the process on an assertion when a read fails within a picture's
// data, as a grid's is read even to probe it), decoded whole to
// 8-bit RGBA and its rows given to the sink: four bytes a
// pixel, which the probe gives as whole_bytes, so that --max-pixels weighs
// them. libheif is opened on the first HEIC (posix_library.h).
#include <libheif/heif.h>

#include <memory>
#include <string>
#include <vector>

#include "codecs/posix_decoders.h"
#include "codecs/posix_library.h"
#include "codecs/source_reader.h"

namespace psion {
namespace {

// libheif's calls used here, found in the library when it is first needed.
struct Heif {
  decltype(&heif_context_alloc) context_alloc = nullptr;
  decltype(&heif_context_free) context_free = nullptr;
  decltype(&heif_context_read_from_memory_without_copy) read_from_memory = nullptr;
  decltype(&heif_context_get_primary_image_handle) primary_image_handle = nullptr;
  decltype(&heif_image_handle_release) handle_release = nullptr;
  decltype(&heif_image_handle_get_width) handle_width = nullptr;
  decltype(&heif_image_handle_get_height) handle_height = nullptr;
  decltype(&heif_decode_image) decode_image = nullptr;
  decltype(&heif_image_release) image_release = nullptr;
  decltype(&heif_image_get_width) image_width = nullptr;
  decltype(&heif_image_get_height) image_height = nullptr;
  decltype(&heif_image_get_plane_readonly) plane_readonly = nullptr;
};

bool FindAll(void* library, Heif& heif) {
  return FindFunction(library, "heif_context_alloc", heif.context_alloc) &&
         FindFunction(library, "heif_context_free", heif.context_free) &&
         FindFunction(library, "heif_context_read_from_memory_without_copy",
                      heif.read_from_memory) &&
         FindFunction(library, "heif_context_get_primary_image_handle",
                      heif.primary_image_handle) &&
         FindFunction(library, "heif_image_handle_release", heif.handle_release) &&
         FindFunction(library, "heif_image_handle_get_width", heif.handle_width) &&
         FindFunction(library, "heif_image_handle_get_height", heif.handle_height) &&
         FindFunction(library, "heif_decode_image", heif.decode_image) &&
         FindFunction(library, "heif_image_release", heif.image_release) &&
         FindFunction(library, "heif_image_get_width", heif.image_width) &&
         FindFunction(library, "heif_image_get_height", heif.image_height) &&
         FindFunction(library, "heif_image_get_plane_readonly", heif.plane_readonly);
}

const Heif* OpenHeif() { return OpenOnce<Heif, FindAll>("libheif.so.1"); }

constexpr char kNoLibheif[] =
    "a HEIC picture, and libheif is not installed to read it (Debian's libheif1)";

std::string Damaged(const heif_error& error) {
  return std::string("damaged HEIC: ") + (error.message != nullptr ? error.message : "unreadable");
}

// The file's primary picture; `fault` says why not.
class Primary {
 public:
  explicit Primary(const Heif& heif) : heif_(heif), context_(heif.context_alloc()) {}
  Primary(const Primary&) = delete;
  Primary& operator=(const Primary&) = delete;
  ~Primary() {
    if (handle_ != nullptr) heif_.handle_release(handle_);
    heif_.context_free(context_);
  }
  // Reads the file's boxes; false, with fault() saying why, when it cannot.
  bool Open(ByteSource& source) {
    if (!ReadWhole(source, bytes_)) {
      fault_ = "damaged HEIC: it could not be read";
      return false;
    }
    heif_error error = heif_.read_from_memory(context_, bytes_.data(), bytes_.size(), nullptr);
    if (error.code == heif_error_Ok) error = heif_.primary_image_handle(context_, &handle_);
    if (error.code != heif_error_Ok) fault_ = Damaged(error);
    return fault_.empty();
  }
  heif_image_handle* handle() const { return handle_; }
  const std::string& fault() const { return fault_; }

 private:
  const Heif& heif_;
  heif_context* context_;
  heif_image_handle* handle_ = nullptr;
  std::string fault_;
  std::vector<uint8_t> bytes_;  // read without a copy by libheif: kept while it is open
};

DecodeStatus RowsOf(const Heif& heif, const heif_image& image, RowSink& sink) {
  const auto width = static_cast<size_t>(heif.image_width(&image, heif_channel_interleaved));
  const auto height = static_cast<size_t>(heif.image_height(&image, heif_channel_interleaved));
  int stride = 0;
  const uint8_t* rgba = heif.plane_readonly(&image, heif_channel_interleaved, &stride);
  if (rgba == nullptr || width == 0 || height == 0) {
    return Faulted(DecodeFault::kDamaged, "damaged HEIC: no pixels");
  }
  sink.Begin({width, height});
  for (size_t y = 0; y < height; ++y) {
    sink.Row({rgba + y * static_cast<size_t>(stride), width * 4}, PixelLayout::kRgba);
  }
  return {};
}

}  // namespace

ProbeResult ProbeHeic(ByteSource& source) {
  const Heif* heif = OpenHeif();
  if (heif == nullptr) return {DecodeFault::kUnsupported, kNoLibheif, {}};
  Primary primary(*heif);
  if (!primary.Open(source)) return {DecodeFault::kDamaged, primary.fault(), {}};
  const auto width = static_cast<size_t>(heif->handle_width(primary.handle()));
  const auto height = static_cast<size_t>(heif->handle_height(primary.handle()));
  if (width == 0 || height == 0)
    return {DecodeFault::kDamaged, "damaged HEIC: no picture size", {}};
  return {DecodeFault::kNone,
          "",
          {PictureKind::kHeic, {width, height}, kUpright, uint64_t{width} * height * 4}};
}

DecodeStatus DecodeHeic(ByteSource& source, RowSink& sink) {
  const Heif* heif = OpenHeif();
  if (heif == nullptr) return Faulted(DecodeFault::kUnsupported, kNoLibheif);
  Primary primary(*heif);
  if (!primary.Open(source)) return Faulted(DecodeFault::kDamaged, primary.fault());
  heif_image* decoded = nullptr;
  const heif_error error = heif->decode_image(primary.handle(), &decoded, heif_colorspace_RGB,
                                              heif_chroma_interleaved_RGBA, nullptr);
  const std::unique_ptr<heif_image, decltype(heif->image_release)> image(decoded,
                                                                         heif->image_release);
  if (error.code != heif_error_Ok) return Faulted(DecodeFault::kDamaged, Damaged(error));
  return RowsOf(*heif, *image, sink);
}

}  // namespace psion
