// The walk of a file's compressed bitmaps (CheckMbmData) on several of the
// machine's processors at once: each code's length is known only from the
// code before it, so one bitmap is one thread's, but a file of many is
// shared out among threads, each a stretch of bitmaps of about equal data.
#pragma once

#include "format/mbm_reader.h"
#include "inkpeek/pic_source.h"

namespace psion {

// Does what CheckMbmData(input, file) does, with the same findings; a file
// of less compressed data than a few threads are worth starting for is
// walked on this thread alone.
void CheckMbmDataOnCores(PicSource& input, MbmFile& file);

}  // namespace psion
