// inkpack: packs black-and-white RAW bitmaps into a Psion Series 3 PIC file.
#include "common/tool.h"
#include "inkpack/converter.h"

int main(int argc, char** argv) { return psion::RunTool(argc, argv, psion::RunConverter); }
