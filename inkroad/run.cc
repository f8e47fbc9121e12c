#include "inkroad/run.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "format/pic_layout.h"
#include "inkroad/arguments.h"
#include "inkroad/help_text.h"
#include "inkroad/output_folder.h"
#include "inkroad/pic_target.h"
#include "inkroad/picture_road.h"
#include "naming/names.h"
#include "naming/palmtop_name.h"
#include "platform/error_text.h"
#include "platform/folder_separators.h"
#include "platform/picture_file.h"
#include "platform/signal_cleanup.h"
#include "platform/system_file.h"

namespace psion {
namespace {

constexpr std::string_view kVersion = "inkroad 1.0\n";
constexpr std::string_view kClearLine = "\r\033[K";

struct Job {
  std::string picture;
  std::string pic;    // where its PIC goes (unused with --join)
  PicTarget target;   // the place of `pic`, looked at when the run has more pictures
  std::string fault;  // set before the road when the job cannot be done
  RoadPlanes planes;  // kept for --join
  bool done = false;
};

std::string PicNameFor(const std::string& picture, const RoadOptions& options) {
  if (!options.output.empty()) return options.output;
  std::string derived = DeriveName(picture, ".PIC", FolderSeparators()).on_disk;
  if (options.directory.empty()) return derived;
  const std::string folder =
      options.directory.ends_with('/') ? options.directory : options.directory + "/";
  return folder + std::string(SplitPath(derived, FolderSeparators()).file);
}

// The names a run's suggestions must not take: the suggestions made so
// far and the PICs the run makes (by their file-name part, upper-cased).
using TakenNames = std::set<std::string>;

// Whether `name` is taken in the run or by a file beside `pic`.
bool Taken(const std::string& name, const std::string& pic, const TakenNames& taken) {
  if (taken.contains(name)) return true;
  FileFacts facts;
  const std::string folder(SplitPath(pic, FolderSeparators()).folder);
  return LookAtFile(folder + name, facts, Where::Here()).ok() && facts.exists;
}

// Tells how to name a PIC that the palmtop cannot take, with a name that no
// other suggestion of the run and no file beside it has.
void WarnOfName(const std::string& pic, bool can_rename, TakenNames& taken, const RoadIo& io) {
  const std::string file(SplitPath(pic, FolderSeparators()).file);
  if (PalmtopTakes(file)) return;
  const std::string better =
      UntakenPalmtopName(file, [&](const std::string& name) { return Taken(name, pic, taken); });
  if (better.empty()) return;
  taken.insert(better);
  io.err("inkroad: warning: " + pic + ": the palmtop takes no such name (" +
         std::string(kPalmtopPicRule) + "); rename it " + better +
         (can_rename ? ", or give -o " + better : std::string(" before copying it")) + "\n");
}

// The pictures' files, so that no PIC is written over one of them; a
// picture that cannot be looked at cannot be read either, and says why.
std::map<FileId, std::string> PictureFiles(const RoadOptions& options,
                                           std::map<std::string, std::string>& faults) {
  std::map<FileId, std::string> files;
  for (const std::string& picture : options.pictures) {
    FileFacts facts;
    const Status looked = LookAtFile(picture, facts, Where::Here());
    if (!looked.ok()) faults[picture] = "cannot be read: " + ErrorText(looked);
    if (looked.ok() && facts.exists) files.emplace(facts.id, picture);
  }
  return files;
}

// Why `job`'s PIC may not be written, before its road: the place of
// another job's PIC, by any spelling, or a name of another picture, or a
// name that cannot be looked at. `many` when the run has more pictures:
// only then can two PICs meet.
std::string PicNameFault(Job& job, const std::vector<Job>& earlier_jobs,
                         const std::map<FileId, std::string>& pictures, bool many) {
  Status looked = many ? LookAtPicTarget(job.pic, job.target) : Status::Ok();
  if (!looked.ok()) return "cannot write " + job.pic + ": " + ErrorText(looked);
  for (const Job& earlier : earlier_jobs) {
    if (!SameTarget(earlier.target, job.target)) continue;
    const std::string as = earlier.pic == job.pic ? "" : " (as " + earlier.pic + ")";
    return "its PIC, " + job.pic + ", is the PIC of " + earlier.picture + " too" + as +
           "; give one of them -o or another folder";
  }
  FileFacts facts;
  looked = LookAtFile(job.pic, facts, Where::Here());
  if (!looked.ok()) return "cannot write " + job.pic + ": " + ErrorText(looked);
  const auto other = facts.exists ? pictures.find(facts.id) : pictures.end();
  if (other != pictures.end() && other->second != job.picture) {
    return "its PIC, " + job.pic + ", is the picture " + other->second + "; nothing was written";
  }
  return "";
}

std::vector<Job> MakeJobs(const RoadOptions& options, const RoadIo& io) {
  std::vector<Job> jobs;
  std::map<std::string, std::string> faults;
  const std::map<FileId, std::string> pictures = PictureFiles(options, faults);
  TakenNames taken;
  for (const std::string& picture : options.pictures) {
    const std::string pic = options.join.empty() ? PicNameFor(picture, options) : options.join;
    taken.insert(UpperCase(std::string(SplitPath(pic, FolderSeparators()).file)));
  }
  for (const std::string& picture : options.pictures) {
    Job job;
    job.picture = picture;
    job.pic = options.join.empty() ? PicNameFor(picture, options) : options.join;
    if (const auto fault = faults.find(picture); fault != faults.end()) job.fault = fault->second;
    if (options.join.empty() && !ToStandardOutput(options) && job.fault.empty()) {
      job.fault = PicNameFault(job, jobs, pictures, options.pictures.size() > 1);
      if (job.fault.empty()) WarnOfName(job.pic, options.pictures.size() == 1, taken, io);
    }
    jobs.push_back(std::move(job));
  }
  if (!options.join.empty()) WarnOfName(options.join, false, taken, io);
  return jobs;
}

std::string PlaceFault(const Placed& placed, const std::string& pic) {
  switch (placed.fault) {
    case PlaceFault::kNone:
      return "";
    case PlaceFault::kFolderInTheWay:
      return pic + " is in the way: a folder, or not a file; nothing was written";
    case PlaceFault::kReadOnly:
      return pic + " is read-only and stays as it is (as inkpack refuses it: access denied)";
    case PlaceFault::kCannotWrite:
      return "cannot write " + pic + ": " + placed.detail;
  }
  return "";
}

// The PIC to standard output, closed there so that all of it is known to
// have arrived; the reason when not.
std::string PicOutFault(std::span<const uint8_t> pic, const RoadIo& io) {
  const Status written = io.pic_out(pic);
  return written.ok() ? "" : "cannot write standard output: " + ErrorText(written);
}

// One picture to its PIC (or, for --join, to its planes); the reason
// when not.
std::string Convert(Job& job, const RoadOptions& options, int slot, const RoadIo& io) {
  const bool to_out = ToStandardOutput(options);
  RoadResult road;
  {
    const FileBytes file =
        ReadWholeFile(job.picture, options.join.empty() && !to_out ? job.pic : "");
    if (!file.other_fault.empty()) return "cannot write " + job.pic + ": " + file.other_fault;
    // Its PIC is itself: a PIC already, given as a picture, is the likely case.
    if (file.is_other) {
      return HasPicSignature(file.bytes) ? std::string(kAlreadyPic)
                                         : "would be overwritten by its own PIC file";
    }
    if (!file.ok) return file.fault;
    road = TakeTheRoad(file.bytes, options);
  }
  if (!road.ok) return road.fault;
  if (!options.join.empty()) {
    job.planes = std::move(road.planes);
    return "";
  }
  const std::vector<uint8_t> pic = PicOf({&road.planes, 1});
  const PictureShape shape = road.planes.shape;
  road = {};
  std::string fault =
      to_out ? PicOutFault(pic, io) : PlaceFault(PlaceFile(job.pic, pic, slot), job.pic);
  if (!fault.empty()) return fault;
  job.planes.shape = shape;
  return "";
}

// What the workers share: the next job to take and the messages.
class Road {
 public:
  Road(std::vector<Job>& jobs, const RoadOptions& options, const RoadIo& io)
      : jobs_(jobs),
        options_(options),
        io_(io),
        progress_(io.err_is_terminal && !options.quiet && jobs.size() > 1) {}

  void Work(int slot) {
    for (size_t i = next_++; i < jobs_.size(); i = next_++) {
      Job& job = jobs_[i];
      if (job.fault.empty()) job.fault = Convert(job, options_, slot, io_);
      job.done = job.fault.empty();
      Report(job);
    }
  }
  void EndProgress() {
    if (progress_ && finished_ > 0) io_.err(kClearLine);
  }

 private:
  void Report(const Job& job) {
    const std::lock_guard<std::mutex> lock(mutex_);
    ++finished_;
    const std::string_view clear = progress_ ? kClearLine : "";
    if (!job.done) {
      io_.err(std::string(clear) + "inkroad: " + job.picture + ": " + job.fault + "\n");
    } else if (!options_.quiet && options_.join.empty() && !ToStandardOutput(options_)) {
      if (progress_) io_.err(kClearLine);
      io_.out(job.pic + ": " + std::to_string(job.planes.shape.width) + " x " +
              std::to_string(job.planes.shape.height) +
              (options_.planes == 2 ? ", black and gray" : ", black") + ", from " + job.picture +
              "\n");
    }
    if (progress_) {
      io_.err(std::string(kClearLine) + "[" + std::to_string(finished_) + "/" +
              std::to_string(jobs_.size()) + "] " + job.picture);
    }
  }

  std::vector<Job>& jobs_;
  const RoadOptions& options_;
  const RoadIo& io_;
  const bool progress_;
  std::atomic<size_t> next_{0};
  std::mutex mutex_;
  size_t finished_ = 0;
};

void RunJobs(std::vector<Job>& jobs, const RoadOptions& options, const RoadIo& io) {
  const size_t wanted =
      options.jobs > 0 ? static_cast<size_t>(options.jobs) : std::max(1u, io.processors);
  const size_t count = std::min({wanted, jobs.size(), static_cast<size_t>(kMaxWriters)});
  Road road(jobs, options, io);
  std::vector<std::thread> workers;
  for (size_t i = 0; i < count; ++i) {
    workers.push_back(StartWorker([&road, i] { road.Work(static_cast<int>(i)); }));
  }
  for (std::thread& worker : workers) worker.join();
  road.EndProgress();
}

// Why the PIC of --join may not be written at `join`: it is one of the
// pictures, or it cannot be looked at.
std::string JoinNameFault(const std::vector<Job>& jobs, const std::string& join) {
  FileFacts pic;
  Status looked = LookAtFile(join, pic, Where::Here());
  for (size_t i = 0; looked.ok() && pic.exists && i < jobs.size(); ++i) {
    FileFacts picture;
    looked = LookAtFile(jobs[i].picture, picture, Where::Here());
    if (looked.ok() && picture.exists && picture.id == pic.id) {
      return "it is the picture " + jobs[i].picture + " itself; nothing was written";
    }
  }
  return looked.ok() ? "" : "cannot write " + join + ": " + ErrorText(looked);
}

// The one PIC of --join, once every picture is through.
bool Join(std::vector<Job>& jobs, const RoadOptions& options, const RoadIo& io) {
  std::vector<RoadPlanes> pictures;
  size_t bitmaps = 0;
  for (Job& job : jobs) {
    if (!job.done) {
      io.err("inkroad: " + options.join + " not made: not every picture could be read\n");
      return false;
    }
    bitmaps += job.planes.planes.size();
    pictures.push_back(std::move(job.planes));
  }
  std::string fault =
      bitmaps > 32767 ? std::to_string(bitmaps) + " bitmaps; a PIC holds at most 32767" : "";
  if (fault.empty()) fault = JoinNameFault(jobs, options.join);
  if (fault.empty()) {
    const PicPieces pic = PicPiecesOf(pictures);
    fault = PlaceFault(PlacePieces(options.join, pic.pieces, 0), options.join);
  }
  if (!fault.empty()) {
    io.err("inkroad: " + options.join + ": " + fault + "\n");
    return false;
  }
  if (!options.quiet) {
    io.out(options.join + ": " + std::to_string(bitmaps) + " bitmaps from " +
           std::to_string(jobs.size()) + " pictures\n");
  }
  return true;
}

void Show(const std::vector<Job>& jobs, const RoadOptions& options, const RoadIo& io,
          bool all_made) {
  const bool show = options.show == ShowChoice::kShow ||
                    (options.show == ShowChoice::kDefault && jobs.size() == 1 &&
                     io.out_is_terminal && !ToStandardOutput(options));
  if (show && !io.show && options.show == ShowChoice::kShow) {
    io.err("inkroad: warning: --show: no PIC is drawn on this system\n");
  }
  if (!show || !io.show) return;
  std::vector<std::string> pics;
  if (!options.join.empty()) {
    if (all_made) pics.push_back(options.join);
  } else {
    for (const Job& job : jobs) {
      if (job.done) pics.push_back(job.pic);
    }
  }
  for (const std::string& pic : pics) {
    std::string why;
    if (!io.show(pic, why)) io.err("inkroad: warning: " + pic + " is not drawn: " + why + "\n");
  }
}

}  // namespace

int RunInkroad(const std::vector<std::string_view>& arguments, const RoadIo& io) {
  const ParsedRoad parsed = ParseRoadArguments(arguments);
  switch (parsed.action) {
    case ParsedRoad::Action::kHelp:
      io.out(kInkroadHelp);
      return 0;
    case ParsedRoad::Action::kVersion:
      io.out(kVersion);
      return 0;
    case ParsedRoad::Action::kWrong:
      io.err("inkroad: " + parsed.error + "\nTry 'inkroad --help'.\n");
      return 2;
    case ParsedRoad::Action::kRun:
      break;
  }
  const RoadOptions& options = parsed.options;
  if (!options.directory.empty()) {
    if (const std::string fault = OutputFolderFault(options.directory); !fault.empty()) {
      io.err("inkroad: -d " + options.directory + ": " + fault + "; no picture was read\n");
      return 2;
    }
  }
  std::vector<Job> jobs = MakeJobs(options, io);
  RunJobs(jobs, options, io);
  bool all_made = std::all_of(jobs.begin(), jobs.end(), [](const Job& job) { return job.done; });
  if (!options.join.empty()) all_made = Join(jobs, options, io) && all_made;
  Show(jobs, options, io, all_made);
  return all_made ? 0 : 1;
}

}  // namespace psion
