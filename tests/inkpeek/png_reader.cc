#include "tests/inkpeek/png_reader.h"

#include <png.h>

namespace psion::testing {

PngPicture ReadPng(const std::string& path) {
  PngPicture picture;
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return picture;
  // The stored depth and type, which the simplified reader hides: IHDR's
  // fields after the signature, the chunk head, the width and the height.
  FILE* file = std::fopen(path.c_str(), "rb");
  uint8_t head[26] = {};
  if (file != nullptr) {
    if (std::fread(head, 1, sizeof head, file) != sizeof head) head[24] = 0;
    std::fclose(file);
  }
  picture.bit_depth = head[24];
  picture.color_type = head[25];
  image.format = PNG_FORMAT_GRAY;
  picture.width = image.width;
  picture.height = image.height;
  picture.gray.resize(PNG_IMAGE_SIZE(image));
  picture.ok = png_image_finish_read(&image, nullptr, picture.gray.data(), 0, nullptr) != 0;
  png_image_free(&image);
  png_image again = {};
  again.version = PNG_IMAGE_VERSION;
  if (picture.ok && png_image_begin_read_from_file(&again, path.c_str()) != 0) {
    again.format = PNG_FORMAT_RGBA;
    picture.rgba.resize(PNG_IMAGE_SIZE(again));
    picture.ok = png_image_finish_read(&again, nullptr, picture.rgba.data(), 0, nullptr) != 0;
    png_image_free(&again);
  }
  return picture;
}

}  // namespace psion::testing
