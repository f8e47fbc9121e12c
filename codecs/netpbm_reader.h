// Netpbm pictures (P1 to P6: PBM, PGM and PPM, plain and raw, any maxval up
// to 65535), read from their source in order, a row at a time into the
// sink. PBM's 1 is black. PAM (P7) is named and refused as not read.
#pragma once

#include <cstdint>
#include <span>

#include "codecs/picture_info.h"
#include "format/byte_source.h"
#include "imaging/backdrop.h"
#include "imaging/row_sink.h"

namespace psion {

// True when `head` begins as a netpbm picture does ("P1" to "P7", then a
// blank or a comment).
bool LooksLikeNetpbm(std::span<const uint8_t> head);

ProbeResult ProbeNetpbm(ByteSource& source);
DecodeStatus DecodeNetpbm(ByteSource& source, RowSink& sink);

// The same from bytes in memory, the whole picture gray.
ProbeResult ProbeNetpbm(std::span<const uint8_t> bytes);
DecodeResult DecodeNetpbm(std::span<const uint8_t> bytes, const Backdrop& backdrop = {});

}  // namespace psion
