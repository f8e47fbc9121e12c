#include "tests/inkroad/newer_kinds.h"

#include <libheif/heif.h>
#include <tiffio.h>
#include <unistd.h>
#include <webp/encode.h>

#include <filesystem>
#include <string>

namespace psion::testing {

std::vector<uint8_t> EncodeTiff(const TestPicture& picture, int orientation) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("inkroad-test-" + std::to_string(getpid()) + ".tif"))
                               .string();
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  const auto width = static_cast<uint32_t>(picture.width);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(picture.height));
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(picture.channels));
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
               picture.channels == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
  if (picture.channels == 4) {
    const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
  }
  if (orientation != 0) TIFFSetField(tiff, TIFFTAG_ORIENTATION, orientation);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 16);
  const size_t stride = size_t{width} * static_cast<size_t>(picture.channels);
  for (int y = 0; y < picture.height; ++y) {
    auto* row = const_cast<uint8_t*>(&picture.pixels[static_cast<size_t>(y) * stride]);
    TIFFWriteScanline(tiff, row, static_cast<uint32_t>(y), 0);
  }
  TIFFClose(tiff);
  std::vector<uint8_t> bytes = ReadBytes(path);
  std::filesystem::remove(path);
  return bytes;
}

std::vector<uint8_t> EncodeWebp(const TestPicture& picture) {
  uint8_t* out = nullptr;
  const int stride = picture.width * picture.channels;
  const size_t size = picture.channels == 4
                          ? WebPEncodeLosslessRGBA(picture.pixels.data(), picture.width,
                                                   picture.height, stride, &out)
                          : WebPEncodeLosslessRGB(picture.pixels.data(), picture.width,
                                                  picture.height, stride, &out);
  std::vector<uint8_t> bytes(out, out + size);
  WebPFree(out);
  return bytes;
}

std::vector<uint8_t> EncodeLossyWebp(const TestPicture& picture) {
  uint8_t* out = nullptr;
  const int stride = picture.width * picture.channels;
  const size_t size =
      picture.channels == 4
          ? WebPEncodeRGBA(picture.pixels.data(), picture.width, picture.height, stride, 90, &out)
          : WebPEncodeRGB(picture.pixels.data(), picture.width, picture.height, stride, 90, &out);
  std::vector<uint8_t> bytes(out, out + size);
  WebPFree(out);
  return bytes;
}

namespace {

heif_error Collect(heif_context*, const void* data, size_t size, void* into) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(into);
  const auto* at = static_cast<const uint8_t*>(data);
  bytes->insert(bytes->end(), at, at + size);
  return {heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

}  // namespace

std::vector<uint8_t> EncodeHeic(const TestPicture& rgb) {
  heif_context* context = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder);
  heif_encoder_set_lossy_quality(encoder, 100);
  heif_image* image = nullptr;
  heif_image_create(rgb.width, rgb.height, heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                    &image);
  heif_image_add_plane(image, heif_channel_interleaved, rgb.width, rgb.height, 8);
  int stride = 0;
  uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
  for (int y = 0; y < rgb.height; ++y) {
    const size_t row = static_cast<size_t>(y) * static_cast<size_t>(rgb.width) * 3;
    std::copy_n(&rgb.pixels[row], rgb.width * 3, plane + static_cast<size_t>(y) * stride);
  }
  heif_context_encode_image(context, image, encoder, nullptr, nullptr);
  std::vector<uint8_t> bytes;
  heif_writer writer = {1, Collect};
  heif_context_write(context, &writer, &bytes);
  heif_image_release(image);
  heif_encoder_release(encoder);
  heif_context_free(context);
  return bytes;
}

}  // namespace psion::testing
