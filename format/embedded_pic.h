// Where the PIC inside a Series 3 program file lies: the icon of an OPL
// application, or a PIC among the included files of a program image. The
// kind is known from the file's first 16 bytes alone, never from its name:
//
// An OPL object file (an OPO module, or an OPA application) starts with
// "OPLObjectFile**" and a zero, the format version (word, at 16), the
// offset of its second header (word, at 18) and the source file's name as
// a length byte and its characters (at 20). An application's embedded
// files lie between that name and the second header, each after a word
// that gives its length; a module has none.
//
// A program image (an IMG or APP file) starts with "ImageFileType**" and a
// zero; at 40 stand four pairs of words, each the offset from the file's
// start and the length of an included file, an offset of 0 for none.
//
// The PIC is the first embedded or included file that begins with the PIC
// signature. Numbers are little-endian.
#pragma once

#include <cstdint>

#include "format/byte_source.h"

namespace psion {

enum class ContainerKind {
  kNone,          // neither signature: perhaps a PIC file itself
  kOplObject,     // "OPLObjectFile**"
  kProgramImage,  // "ImageFileType**"
};

enum class PicSearch {
  kFound,
  kNone,         // the file is whole as far as it was read, and holds no PIC
  kCutShort,     // the file ends before a PIC was found
  kChainBroken,  // an embedded file runs past the second header, before a PIC
  kReadFailed,
};

struct EmbeddedPic {
  ContainerKind kind = ContainerKind::kNone;
  PicSearch search = PicSearch::kNone;
  uint64_t file_size = 0;
  // The embedded or included files passed before the PIC, or all of them.
  uint32_t files_seen = 0;
  // kFound: where the PIC starts in the file, and its length as the file
  // gives it, which may run past the file's end.
  uint64_t at = 0;
  uint64_t length = 0;
  // kFound in a program image: the PIC's place in the included files'
  // table, from 1.
  int included_file = 0;
  // kCutShort: the bytes the file would need to hold at least; kChainBroken:
  // where the second header lies.
  uint64_t needed = 0;

  // The bytes of the PIC that the file holds: a PIC cut by the file's end
  // is read as far as it goes.
  uint64_t InFile() const {
    return at >= file_size ? 0 : (length < file_size - at ? length : file_size - at);
  }
};

// The OPL object file's and the program image's header: how many bytes of
// it a file must hold before its embedded files can be found.
inline constexpr uint64_t kOplHeaderBytes = 21;    // the name's length byte included
inline constexpr uint64_t kImageHeaderBytes = 56;  // through the included files' table

// Finds the PIC in `source`. Reads the first 16 bytes, and more only when
// they are one of the two signatures: the headers, each embedded file's
// length word and the first bytes of each embedded or included file.
EmbeddedPic LocateEmbeddedPic(ByteSource& source);

}  // namespace psion
