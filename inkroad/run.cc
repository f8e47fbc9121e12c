#include "inkroad/run.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "format/epoc_uids.h"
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
#include "platform/picture_source.h"
#include "platform/signal_cleanup.h"
#include "platform/system_file.h"

namespace psion {
namespace {

constexpr std::string_view kVersion = "inkroad 1.0\n";
constexpr std::string_view kClearLine = "\r\033[K";

struct Job {
  std::string picture;
  std::string pic;   // where its PIC goes (unused with --join)
  PicTarget target;  // the place of `pic`, looked at when the run has more pictures
  // Why the job cannot be done, known before its road or on it: said
  // after the picture's name.
  Status failure;
  std::vector<RoadPlanes> pictures;  // kept for --join: the picture's, or its frames
  std::string made;                  // what its line says it made: "213 x 160, black and gray"
  std::string left_over;             // what --tiles left out, in words
  bool done = false;
};

// Says a failure, as every failure of the run is said: in words, once.
void SayFailure(const RoadIo& io, std::string_view clear, const Status& failure) {
  io.err(std::string(clear) + "inkroad: " + StatusText(failure) + "\n");
}

// The file the picture's road makes: a PIC named as the Series 3 family
// takes names, an MBM keeping the picture's long name.
std::string PicNameFor(const std::string& picture, const RoadOptions& options) {
  if (!options.output.empty()) return options.output;
  std::string derived = MakesMbm(options) ? DeriveLongName(picture, ".mbm", FolderSeparators())
                                          : DeriveName(picture, ".PIC", FolderSeparators()).on_disk;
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

// Why `job`'s PIC may not be written, before its road: the place of
// another job's PIC, by any spelling, or a name of another picture, or a
// name that cannot be looked at. `many` when the run has more pictures:
// only then can two PICs meet.
Status CheckPicName(Job& job, const std::vector<Job>& earlier_jobs,
                    const std::map<FileId, std::string>& pictures, bool many,
                    std::string_view kind) {
  const std::string cannot = "cannot write " + job.pic + ": ";
  if (many) PSION_TRY(LookAtPicTarget(job.pic, job.target).Within(cannot));
  for (const Job& earlier : earlier_jobs) {
    if (!SameTarget(earlier.target, job.target)) continue;
    const std::string as = earlier.pic == job.pic ? "" : " (as " + earlier.pic + ")";
    return Status::Refused("its " + std::string(kind) + ", " + job.pic + ", is the " +
                           std::string(kind) + " of " + earlier.picture + " too" + as +
                           "; give one of them -o or another folder");
  }
  FileFacts facts;
  PSION_TRY(LookAtFile(job.pic, facts, Where::Here()).Within(cannot));
  const auto other = facts.exists ? pictures.find(facts.id) : pictures.end();
  if (other != pictures.end() && other->second != job.picture) {
    return Status::Refused("its " + std::string(kind) + ", " + job.pic + ", is the picture " +
                           other->second + "; nothing was written");
  }
  return Status::Ok();
}

std::vector<Job> MakeJobs(const RoadOptions& options, const RoadIo& io) {
  std::vector<Job> jobs;
  std::map<std::string, Status> failures;
  const std::map<FileId, std::string> pictures = PictureFiles(options, failures);
  TakenNames taken;
  for (const std::string& picture : options.pictures) {
    const std::string pic = options.join.empty() ? PicNameFor(picture, options) : options.join;
    taken.insert(UpperCase(std::string(SplitPath(pic, FolderSeparators()).file)));
  }
  for (const std::string& picture : options.pictures) {
    Job job;
    job.picture = picture;
    job.pic = options.join.empty() ? PicNameFor(picture, options) : options.join;
    if (const auto failure = failures.find(picture); failure != failures.end()) {
      job.failure = failure->second;
    }
    if (options.join.empty() && !ToStandardOutput(options) && job.failure.ok()) {
      job.failure =
          CheckPicName(job, jobs, pictures, options.pictures.size() > 1, FileKindName(options));
      // The Series 5 family takes long names: only a PIC's name is warned of.
      if (job.failure.ok() && !MakesMbm(options)) {
        WarnOfName(job.pic, options.pictures.size() == 1, taken, io);
      }
    }
    jobs.push_back(std::move(job));
  }
  if (!options.join.empty() && !MakesMbm(options)) WarnOfName(options.join, false, taken, io);
  return jobs;
}

// The PIC to standard output, closed there so that all of it is known to
// have arrived.
Status WritePicOut(std::span<const uint8_t> pic, const RoadIo& io) {
  return io.pic_out(pic).Within("cannot write standard output: ");
}

// Opens the picture to be read as it is decoded, unless it is its own PIC.
Status OpenPicture(const Job& job, const std::string& pic, std::string_view kind,
                   PictureSource& source) {
  PSION_TRY(source.Open(job.picture, pic));
  if (!source.is_other()) return Status::Ok();
  // Its PIC is itself: a PIC already, given as a picture, is the likely case.
  if (HasPicSignature(source.head())) return Status::Refused(std::string(kAlreadyPic));
  if (HasEpocSignature(source.head())) return Status::Refused(std::string(kAlreadyMbm));
  return Status::Refused("would be overwritten by its own " + std::string(kind) + " file");
}

// The picture's road from its file; a file that could not be read says
// so, whatever its decoder made of the bytes it did not get.
Status RoadFromFile(PictureSource& source, const RoadOptions& options, RoadMade& made) {
  const Status status = TakeTheRoad(source, options, made);
  return source.failure().ok() ? status : source.failure();
}

// What one picture's bitmaps show, as a job's line says it; `many` when it
// stands for several frames.
std::string Shows(const RoadPlanes& picture, const RoadOptions& options, bool many) {
  if (!MakesMbm(options)) return picture.planes.size() == 2 ? ", black and gray" : ", black";
  const std::string shows =
      options.machine->color ? ", 256 colours" : ", " + std::to_string(options.grays) + " grays";
  const std::string mask = picture.planes.size() < 2 ? ""
                           : many                    ? ", with their masks"
                                                     : ", with its mask";
  return shows + mask;
}

// What a road made, as a job's line says it: "213 x 160, black and gray",
// "6 frames of 64 x 64, black", "24 x 24, black, and 48 x 48, black and gray",
// "640 x 240, 16 grays", "640 x 480, 256 colours".
std::string MadeOf(const RoadMade& made, const RoadOptions& options) {
  const size_t count = made.pictures.size();
  const auto one = [&options, many = made.frames && count > 1](const RoadPlanes& picture) {
    return ShapeText(picture.shape) + Shows(picture, options, many);
  };
  if (made.frames)
    return std::to_string(count) + (count == 1 ? " frame of " : " frames of ") +
           one(made.pictures.front());
  std::string said = one(made.pictures.front());
  for (size_t i = 1; i < count; ++i) said += ", and " + one(made.pictures[i]);
  return said;
}

// One picture to its PIC (or, for --join, to its planes).
Status Convert(Job& job, const RoadOptions& options, int slot, const RoadIo& io) {
  const bool to_out = ToStandardOutput(options);
  RoadMade made;
  {
    PictureSource source;
    PSION_TRY(OpenPicture(job, options.join.empty() && !to_out ? job.pic : "",
                          FileKindName(options), source));
    PSION_TRY(RoadFromFile(source, options, made));
  }
  job.made = MadeOf(made, options);
  job.left_over = std::move(made.left_over);
  if (!options.join.empty()) {
    job.pictures = std::move(made.pictures);
    return Status::Ok();
  }
  const std::vector<uint8_t> pic = FileOf(made.pictures, options);
  made = {};
  return to_out ? WritePicOut(pic, io) : PlaceFile(job.pic, pic, slot);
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
      if (job.failure.ok()) job.failure = Convert(job, options_, slot, io_);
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
    } else if (!job.left_over.empty()) {
      io_.err(std::string(clear) + "inkroad: warning: " + job.picture + ": " + job.left_over +
              "\n");
    }
    if (job.done && !options_.quiet && options_.join.empty() && !ToStandardOutput(options_)) {
      if (progress_) io_.err(kClearLine);
      io_.out(job.pic + ": " + job.made + ", from " + job.picture + "\n");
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

// The one file of `pictures` at `join`, with `bitmaps` bitmaps.
Status PlaceJoin(const std::vector<Job>& jobs, std::span<const RoadPlanes> pictures, size_t bitmaps,
                 const RoadOptions& options) {
  PSION_TRY(CheckJoinLimits(pictures, bitmaps, options));
  PSION_TRY(CheckJoinName(jobs, options.join));
  if (MakesMbm(options)) return PlaceFile(options.join, FileOf(pictures, options), 0);
  // The PIC goes out in pieces, each picture's packed bitmaps as they are.
  const PicPieces pic = PicPiecesOf(pictures);
  return PlacePieces(options.join, pic.pieces, 0);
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
    for (RoadPlanes& picture : job.pictures) {
      bitmaps += picture.planes.size();
      pictures.push_back(std::move(picture));
    }
  }
  const Status placed = PlaceJoin(jobs, pictures, bitmaps, options);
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
    const Status shown = io.show(pic);
    if (!shown.ok()) {
      io.err("inkroad: warning: " + StatusText(shown.Within(pic + " is not drawn: ")) + "\n");
    }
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
  if (!options.directory.empty()) {
    if (const Status folder = CheckOutputFolder(options.directory); !folder.ok()) {
      SayFailure(io, "", folder.Within("-d " + options.directory + ": ", "; no picture was read"));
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
