#include "inkroad/run.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "inkroad/arguments.h"
#include "inkroad/help_text.h"
#include "inkroad/picture_road.h"
#include "naming/names.h"
#include "naming/palmtop_name.h"
#include "platform/error_text.h"
#include "platform/folder_separators.h"
#include "platform/picture_file.h"
#include "platform/signals.h"
#include "platform/system_file.h"

namespace psion {
namespace {

constexpr std::string_view kVersion = "inkroad 1.0\n";
constexpr std::string_view kClearLine = "\r\033[K";

struct Job {
  std::string picture;
  std::string pic;  // where its PIC goes (unused with --join)
  // Why the job cannot be done, known before its road or on it: said
  // after the picture's name.
  Status failure;
  RoadPlanes planes;  // kept for --join
  bool done = false;
};

// Says a failure, as every failure of the run is said: in words, once.
void SayFailure(const RoadIo& io, std::string_view clear, const Status& failure) {
  io.err(std::string(clear) + "inkroad: " + StatusText(failure) + "\n");
}

std::string PicNameFor(const std::string& picture, const RoadOptions& options) {
  if (!options.output.empty()) return options.output;
  std::string derived = DeriveName(picture, ".PIC", FolderSeparators()).on_disk;
  if (options.directory.empty()) return derived;
  const std::string folder =
      options.directory.ends_with('/') ? options.directory : options.directory + "/";
  return folder + std::string(SplitPath(derived, FolderSeparators()).file);
}

// Tells how to name a PIC that the palmtop cannot take.
void WarnOfName(const std::string& pic, bool can_rename, const RoadIo& io) {
  const std::string file(SplitPath(pic, FolderSeparators()).file);
  if (PalmtopTakes(file)) return;
  const std::string better = PalmtopNameFor(file);
  io.err("inkroad: warning: " + pic +
         ": the palmtop takes no such name (1 to 8 letters, digits or " +
         "!#$%&'()-@^_`{}~, then .PIC); rename it " + better +
         (can_rename ? ", or give -o " + better : std::string(" before copying it")) + "\n");
}

// The pictures' files, so that no PIC is written over one of them; a
// picture that cannot be looked at cannot be read either, and says why.
std::map<FileId, std::string> PictureFiles(const RoadOptions& options,
                                           std::map<std::string, Status>& failures) {
  std::map<FileId, std::string> files;
  for (const std::string& picture : options.pictures) {
    FileFacts facts;
    const Status looked = LookAtFile(picture, facts, Where::Here());
    if (!looked.ok()) failures[picture] = looked.Within("cannot be read: ");
    if (looked.ok() && facts.exists) files.emplace(facts.id, picture);
  }
  return files;
}

// Why `job`'s PIC may not be written, before its road: a name of another
// job's PIC or of another picture, or a name that cannot be looked at.
Status CheckPicName(const Job& job, const std::vector<Job>& earlier_jobs,
                    const std::map<FileId, std::string>& pictures) {
  for (const Job& earlier : earlier_jobs) {
    if (earlier.pic == job.pic) {
      return Status::Refused("its PIC, " + job.pic + ", is the PIC of " + earlier.picture +
                             " too; give one of them -o or another folder");
    }
  }
  FileFacts facts;
  const Status looked = LookAtFile(job.pic, facts, Where::Here());
  if (!looked.ok()) return looked.Within("cannot write " + job.pic + ": ");
  const auto other = facts.exists ? pictures.find(facts.id) : pictures.end();
  if (other != pictures.end() && other->second != job.picture) {
    return Status::Refused("its PIC, " + job.pic + ", is the picture " + other->second +
                           "; nothing was written");
  }
  return Status::Ok();
}

std::vector<Job> MakeJobs(const RoadOptions& options, const RoadIo& io) {
  std::vector<Job> jobs;
  std::map<std::string, Status> failures;
  const std::map<FileId, std::string> pictures = PictureFiles(options, failures);
  for (const std::string& picture : options.pictures) {
    Job job{
        picture, options.join.empty() ? PicNameFor(picture, options) : options.join, {}, {}, false};
    if (const auto failure = failures.find(picture); failure != failures.end()) {
      job.failure = failure->second;
    }
    if (options.join.empty() && job.failure.ok()) {
      job.failure = CheckPicName(job, jobs, pictures);
      if (job.failure.ok()) WarnOfName(job.pic, options.pictures.size() == 1, io);
    }
    jobs.push_back(std::move(job));
  }
  if (!options.join.empty()) WarnOfName(options.join, false, io);
  return jobs;
}

// One picture to its PIC (or, for --join, to its planes).
Status Convert(Job& job, const RoadOptions& options, int slot) {
  RoadPlanes planes;
  {
    std::vector<uint8_t> bytes;
    PSION_TRY(ReadWholeFile(job.picture, bytes, options.join.empty() ? job.pic : ""));
    PSION_TRY(TakeTheRoad(bytes, options, planes));
  }
  if (!options.join.empty()) {
    job.planes = std::move(planes);
    return Status::Ok();
  }
  const std::vector<uint8_t> pic = PicOf({&planes, 1});
  const PictureShape shape = planes.shape;
  planes = {};
  PSION_TRY(PlaceFile(job.pic, pic, slot));
  job.planes.shape = shape;
  return Status::Ok();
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
      if (job.failure.ok()) job.failure = Convert(job, options_, slot);
      job.done = job.failure.ok();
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
      SayFailure(io_, clear, job.failure.Within(job.picture + ": "));
    } else if (!options_.quiet && options_.join.empty()) {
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
Status CheckJoinName(const std::vector<Job>& jobs, const std::string& join) {
  FileFacts pic;
  Status looked = LookAtFile(join, pic, Where::Here());
  for (size_t i = 0; looked.ok() && pic.exists && i < jobs.size(); ++i) {
    FileFacts picture;
    looked = LookAtFile(jobs[i].picture, picture, Where::Here());
    if (looked.ok() && picture.exists && picture.id == pic.id) {
      return Status::Refused("it is the picture " + jobs[i].picture +
                             " itself; nothing was written");
    }
  }
  return looked.Within("cannot write " + join + ": ");
}

// The one PIC of `pictures` at `join`, with `bitmaps` bitmaps.
Status PlaceJoin(const std::vector<Job>& jobs, std::span<const RoadPlanes> pictures, size_t bitmaps,
                 const std::string& join) {
  if (bitmaps > 32767) {
    return Status::Refused(std::to_string(bitmaps) + " bitmaps; a PIC holds at most 32767");
  }
  PSION_TRY(CheckJoinName(jobs, join));
  return PlaceFile(join, PicOf(pictures), 0);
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
  const Status placed = PlaceJoin(jobs, pictures, bitmaps, options.join);
  if (!placed.ok()) {
    SayFailure(io, "", placed.Within(options.join + ": "));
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
  const bool show = options.show == ShowChoice::kShow || (options.show == ShowChoice::kDefault &&
                                                          jobs.size() == 1 && io.out_is_terminal);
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
    const Status shown = io.show(pic);
    if (!shown.ok())
      io.err("inkroad: warning: " + StatusText(shown.Within(pic + " is not drawn: ")) + "\n");
  }
}

}  // namespace

int RunInkroad(const std::vector<std::string_view>& arguments, const RoadIo& io) {
  ParsedRoad parsed;
  const Status read = ParseRoadArguments(arguments, parsed);
  if (!read.ok()) {
    io.err("inkroad: " + StatusText(read) + "\nTry 'inkroad --help'.\n");
    return 2;
  }
  switch (parsed.action) {
    case ParsedRoad::Action::kHelp:
      io.out(kInkroadHelp);
      return 0;
    case ParsedRoad::Action::kVersion:
      io.out(kVersion);
      return 0;
    case ParsedRoad::Action::kRun:
      break;
  }
  const RoadOptions& options = parsed.options;
  std::vector<Job> jobs = MakeJobs(options, io);
  RunJobs(jobs, options, io);
  bool all_made = std::all_of(jobs.begin(), jobs.end(), [](const Job& job) { return job.done; });
  if (!options.join.empty()) all_made = Join(jobs, options, io) && all_made;
  Show(jobs, options, io, all_made);
  return all_made ? 0 : 1;
}

}  // namespace psion
