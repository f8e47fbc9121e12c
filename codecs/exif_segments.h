// Where a picture file keeps its EXIF data, found in its bytes alone, for
// decoders that do not hand it over (exif_orientation.h reads it).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "format/byte_source.h"

namespace psion {

// Whether a JPEG's APP1 payload is EXIF data ("Exif\0\0" first), not XMP
// or another program's own.
bool IsExifPayload(std::span<const uint8_t> app1);

// The payload of a JPEG's first APP1 segment of EXIF data ("Exif\0\0" and
// a TIFF structure) before its first scan; empty when there is none or
// the segments before it are cut or broken.
std::span<const uint8_t> JpegExif(std::span<const uint8_t> jpeg);

// The data of a PNG's eXIf chunk (a TIFF structure) before its first IDAT
// chunk; empty when there is none or the chunks before it are cut.
std::span<const uint8_t> PngExif(std::span<const uint8_t> png);

// The same found in a source, its segments or chunks walked by their
// lengths and only the one payload read: empty as above, and when a read
// fails or the payload is larger than any camera writes (16 MiB).
std::vector<uint8_t> JpegExif(ByteSource& jpeg);
std::vector<uint8_t> PngExif(ByteSource& png);

}  // namespace psion
