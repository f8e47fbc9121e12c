// inkpeek on a file of the Series 5 family (an MBM or AIF file): the same
// listing, pictures and drawing as for a PIC file, by the same options.
#pragma once

#include <string>

#include "inkpeek/arguments.h"
#include "inkpeek/pic_source.h"
#include "inkpeek/run.h"

namespace psion {

// Lists the file, says its faults and draws its pictures if asked. Returns
// the exit status.
// REQUIRES: `input` is open on `name` and begins with the family's first UID.
int ListEpocFile(const std::string& name, PicSource& input, const Options& options, RunIo& io);

// Writes the file's pictures to the OUTPUT of `options`, numbered when
// there are several. Returns the exit status.
// REQUIRES: as for ListEpocFile; options.output is set.
int WriteEpocPictures(const std::string& name, PicSource& input, const Options& options, RunIo& io);

}  // namespace psion
