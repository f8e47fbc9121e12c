#include "format/machines.h"

#include <array>

namespace psion {
namespace {

// The screens as the machines' published descriptions give them (man
// inkroad names each source).
constexpr std::array<Machine, 11> kMachines = {{
    {"series3", "Series 3", 240, 80, MachineFile::kPic, 1, 0, false},
    {"series3a", "Series 3a", 480, 160, MachineFile::kPic, 2, 0, false},
    {"series3c", "Series 3c", 480, 160, MachineFile::kPic, 2, 0, false},
    {"series3mx", "Series 3mx", 480, 160, MachineFile::kPic, 2, 0, false},
    {"siena", "Siena", 240, 160, MachineFile::kPic, 2, 0, false},
    {"workabout", "Workabout", 240, 100, MachineFile::kPic, 1, 0, false},
    {"series5", "Series 5", 640, 240, MachineFile::kMbm, 0, 4, false},
    {"series5mx", "Series 5mx", 640, 240, MachineFile::kMbm, 0, 4, false},
    {"revo", "Revo", 480, 160, MachineFile::kMbm, 0, 4, false},
    {"series7", "Series 7", 640, 480, MachineFile::kMbm, 0, 8, true},
    {"netbook", "netBook", 640, 480, MachineFile::kMbm, 0, 8, true},
}};

constexpr size_t kDefault = 1;  // the Series 3a

}  // namespace

std::span<const Machine> Machines() { return kMachines; }

const Machine* FindMachine(std::string_view name) {
  for (const Machine& machine : kMachines) {
    if (machine.name == name) return &machine;
  }
  return nullptr;
}

const Machine& DefaultMachine() { return kMachines[kDefault]; }

std::string MachineNames() {
  std::string names;
  for (const Machine& machine : kMachines) {
    if (!names.empty()) names += ", ";
    names += machine.name;
  }
  return names;
}

std::string_view MachineShows(const Machine& machine) {
  if (machine.file == MachineFile::kPic) {
    return machine.planes == 1 ? "black and white" : "three tones";
  }
  if (machine.color) return "256 colours";
  return "16 grays";
}

}  // namespace psion
