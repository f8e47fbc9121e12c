// tonesift: slices a gray-scale RAW image into a black and a gray plane.
#include "dialogue/tool.h"
#include "tonesift/slicer.h"

int main(int argc, char** argv) { return psion::RunTool(argc, argv, psion::RunSlicer); }
