// An MBM file read and checked (ReadMbmLayout, CheckMbmData) on several of
// the machine's processors at once. Each bitmap's header is read at its
// place and its compressed data walked code by code; one code's length is
// known only from the code before it, so one bitmap is one thread's, but a
// file of many is shared out among threads, each a stretch of bitmaps in
// the trailer's order, which reads their headers and walks their data in
// one pass.
#pragma once

#include <string>
#include <vector>

#include "format/mbm_reader.h"
#include "inkpeek/pic_source.h"

namespace psion {

// What ReadMbmLayout(input) and then, for a readable file, CheckMbmData
// find, with the same findings. A file smaller than a few threads are
// worth starting for, an AIF or a Sketch file, is read on this thread.
// Given `lines`, the threads also make the listing's lines of their
// bitmaps (BitmapLines), a text for each stretch in order; `lines` is left
// empty where no threads ran.
MbmFile ReadMbmOnCores(PicSource& input, std::vector<std::string>* lines = nullptr);

}  // namespace psion
