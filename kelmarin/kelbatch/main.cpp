// kelbatch: the batch engine on the command line.
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <csignal>
#include <cstdio>

#include "batch/batch_run.h"
#include "batch/custom_filters.h"
#include "batch/debug_log.h"
#include "batch/done_outputs.h"
#include "batch/folders.h"
#include "batch/form_texts.h"
#include "batch/multi_size.h"
#include "batch/paths.h"
#include "batch/prefetch.h"
#include "batch/presets.h"
#include "batch/run_fingerprint.h"
#include "batch/run_report.h"
#include "batch/run_settings.h"
#include "batch/settings.h"
#include "batch/settings_store.h"
#include "batch/spare_blocks.h"
#include "batch/startup.h"
#include "common/picture_types.h"
#include "common/plugin_table.h"
#include "folder_watch.h"
#include "metadata_pass.h"
#include "options.h"
#include "output_place.h"
#include "terminal_host.h"
#include "zanto.h"

namespace kelmarin {
namespace {

void Err(const QString& text) {
  std::fputs((TerminalText(text) + u'\n').toUtf8().constData(), stderr);
}

int Fail(const QString& text) {
  Err(QStringLiteral("kelbatch: ") + text);
  Err(QStringLiteral("Try 'kelbatch --help'."));
  return kExitUsage;
}

// Why a settings file named on the command line cannot be used; empty when it can.
QString SettingsFileProblem(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return QStringLiteral("no such file: ") + path;
  if (info.isDir()) return path + QStringLiteral(" is a folder, not a settings file");
  return {};
}

// Why a size table file cannot be used; empty when it can.
QString SizeTableProblem(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return QStringLiteral("no such file: ") + path;
  if (!info.isFile()) return path + QStringLiteral(" is not a regular file");
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("cannot read ") + path;
  const QByteArray first = file.readLine(64).trimmed();
  if (first != "MultiSizeSaveData v1.0")
    return path + QStringLiteral(
                      " is not a size table (its first line is not \"MultiSizeSaveData v1.0\")");
  return {};
}

QString ValueLimit(const QString& option, int rule, const BatchSettings& batch) {
  if (rule == 0)
    return option + QStringLiteral(
                        ": at most %1 percent (MaxRate %2 x 100; the settings key "
                        "MaxRate, 1..4, raises it)")
                        .arg(batch.max_rate * 100)
                        .arg(batch.max_rate);
  return option +
         QStringLiteral(": at most %1 dots (the settings key MaxPixel, 100..3500, raises it)")
             .arg(batch.max_pixels);
}

// Bytes of the arguments that are not UTF-8, by the text they read as, in
// the order given: the report names them exactly.
using RawArguments = QList<std::pair<QString, QByteArray>>;

QByteArray TakeRaw(RawArguments& raw, const QString& text) {
  for (qsizetype i = 0; i < raw.size(); ++i)
    if (raw[i].first == text) return raw.takeAt(i).second;
  return text.toUtf8();
}

int Main(const QStringList& args, const QSet<QString>& undecodable, RawArguments raw) {
  QElapsedTimer clock;
  clock.start();
  QString error;
  const std::optional<BatchOptions> parsed = ParseOptions(args, error);
  if (!parsed) return Fail(error);
  const BatchOptions& o = *parsed;
  if (o.help) {
    const FolderLookup lookup = SystemFolderLookup();
    const QString data = lookup.local_app_data.isEmpty() ? lookup.app
                                                         : WithSeparator(lookup.local_app_data) +
                                                               QStringLiteral("KESTRIN/Kelmarin/");
    std::fputs(UsageText(SizeTablePath(WithSeparator(data))).toUtf8().constData(), stdout);
    return kExitDone;
  }
  if (o.list_presets) {
    for (const QString& name : ListPresets())
      std::fputs((TerminalText(name) + u'\n').toUtf8().constData(), stdout);
    if (o.inputs.isEmpty() && o.files_from.isEmpty() && o.save_preset.isEmpty()) return kExitDone;
  }
  // A path whose bytes are not UTF-8 cannot be given to the library as it is.
  for (const auto& [option, value] : {std::pair{"--settings", std::optional(o.settings_file)},
                                      {"--out", o.out},
                                      {"--log", std::optional(o.log_file)},
                                      {"--sizes", o.sizes_file},
                                      {"--report", std::optional(o.report_file)},
                                      {"--files-from", std::optional(o.files_from)},
                                      {"--name-text", o.name_text},
                                      {"--same-folder", o.same_folder},
                                      {"--preset", std::optional(o.preset)},
                                      {"--save-preset", std::optional(o.save_preset)}})
    if (value && undecodable.contains(*value))
      return Fail(QString::fromLatin1(option) + QStringLiteral(": not valid UTF-8: ") + *value);
  if (o.sizes_file && o.rule != kMultiSizeRule)
    return Fail(QStringLiteral("--sizes is the table of --rule 12"));
  // Known to be writable before anything runs; a device or FIFO is written
  // as it is, never replaced by a file.
  std::optional<OutputPlace> log_place, report_place;
  for (auto [option, name, place] : {std::tuple{"--log", &o.log_file, &log_place},
                                     std::tuple{"--report", &o.report_file, &report_place}}) {
    if (name->isEmpty()) continue;
    QString problem;
    *place = CheckOutputPlace(*name, problem);
    if (!*place) return Fail(QString::fromLatin1(option) + QStringLiteral(": ") + problem);
  }

  if (!o.settings_file.isEmpty()) {
    const QString problem = SettingsFileProblem(o.settings_file);
    if (!problem.isEmpty()) return Fail(QStringLiteral("--settings: ") + problem);
  }
  QString settings_path =
      o.settings_file.isEmpty() ? SettingsStore::DefaultPath() : o.settings_file;
  if (!o.preset.isEmpty()) {
    settings_path = PresetPath(o.preset);
    if (!QFileInfo(settings_path).isFile())
      return Fail(QStringLiteral("--preset: no preset named ") + o.preset +
                  QStringLiteral(" (--list-presets names them)"));
  }
  SettingsStore store(settings_path);
  if (!store.error().isEmpty())
    return Fail(QStringLiteral("the settings file ") + store.path() + u' ' + store.error());
  const StartUpState startup = LoadSettingsAtStartUp(store, SystemFolderLookup());
  const ProgramSettings& program = startup.settings;
  const BatchSettings batch = LoadReg_Ren(store, program.name_prefix, program.batch_own_prefix);
  RunSettings s = RunSettingsFrom(store, batch, program, startup.folders.DataFolder);
  if (o.rule) ChooseRule(s, batch, *o.rule);
  if (s.rule != kMultiSizeRule) {
    if (o.value && *o.value > RuleValueMax(s.rule, batch.max_pixels, batch.max_rate))
      return Fail(ValueLimit(QStringLiteral("--value"), s.rule, batch));
    if (o.value2 && *o.value2 > batch.max_pixels)
      return Fail(ValueLimit(QStringLiteral("--value2"), 1, batch));
  }
  if (o.value) s.value1 = *o.value;
  if (o.value2) s.value2 = *o.value2;
  if (o.mode) ChooseMode(s, store, *o.mode);
  const QStringList modes = RunModeList(s.resize_modes);
  if (s.mode >= modes.size())
    return Fail(QStringLiteral("--mode: 0 to %1 (the resize modes are: %2)")
                    .arg(modes.size() - 1)
                    .arg(modes.join(QStringLiteral(", "))));
  if (o.format) s.format = *o.format;
  if (o.webp_lossless) s.webp_lossless = *o.webp_lossless;
  if (o.name_rule) s.naming_rule = *o.name_rule;
  if (o.name_text) s.added_text = *o.name_text;
  if (!Chk_FileName(s.added_text)) {
    QString where;
    if (!o.name_text)  // the text came from the settings: say which
      where = QStringLiteral(" (%1 in %2)")
                  .arg(program.batch_own_prefix != 0 ? QStringLiteral("FnPreFixRen")
                                                     : QStringLiteral("FnPreFix"),
                       store.path());
    return Fail(QStringLiteral("ファイル名に使えない文字が入力されました。 ") +
                ForbiddenCharsLine() + where);
  }
  if (o.start) s.start_number = *o.start;
  if (o.quality) s.jpeg.quality = *o.quality;
  if (o.max_size) {
    s.jpeg.size_limit_on = true;
    s.jpeg.size_limit = static_cast<int32_t>(*o.max_size);
    s.jpeg.size_limit_exact = o.exact_size;
  }
  if (o.exif) s.jpeg.keep_exif = *o.exif;
  if (o.metadata) {
    s.photo.metadata = *o.metadata;
    s.jpeg.keep_exif = *o.metadata != kMetadataStrip;
  }
  if (o.last_number) s.last_number = *o.last_number;
  if (o.auto_orient) s.photo.auto_orient = *o.auto_orient;
  if (o.icc) {
    s.photo.keep_profile = *o.icc == kKeepIcc;
    s.photo.to_srgb = *o.icc == kToSrgb;
  }
  if (o.keep_time) s.photo.keep_file_time = *o.keep_time;
  if (o.skip_larger) s.photo.skip_larger = *o.skip_larger;
  if (o.fast_load) s.photo.FastJpegLoad = *o.fast_load;
  if (o.on_small) s.small_policy = *o.on_small;
  if (o.on_exists) s.exists_policy = *o.on_exists;
  if (o.on_error) s.error_policy = *o.on_error;
  if (s.rule == kMultiSizeRule) {
    if (o.sizes_file) {
      const QString problem = SizeTableProblem(*o.sizes_file);
      if (!problem.isEmpty()) return Fail(QStringLiteral("--sizes: ") + problem);
    }
    s.sizes = LoadSizeTable(o.sizes_file.value_or(SizeTablePath(s.data_folder)));
  }
  if (!o.save_preset.isEmpty()) {
    QString problem;
    if (!SavePreset(o.save_preset, s, batch.max_pixels, batch.max_rate, problem))
      return Fail(QStringLiteral("--save-preset: ") + problem);
    if (o.inputs.isEmpty() && o.files_from.isEmpty()) return kExitDone;
  }
  SetMaxPixels(o.max_pixels.value_or(program.max_megapixels));
  // The plug-ins of the program folder read what the library does not, as
  // in the editor; they stay loaded for the whole run.
  PluginTable plugins;
  QStringList plugin_suffixes;
  for (const PictureFilter& filter : plugins.Load(startup.folders.AppFolder))
    plugin_suffixes << BuildExtensionList(filter.patterns);

  QStringList inputs, not_processed;
  QList<QByteArray> not_processed_bytes;
  for (const QString& input : o.inputs) {
    if (!undecodable.contains(input)) {
      inputs << input;
    } else {
      not_processed << input;
      not_processed_bytes << TakeRaw(raw, input);
    }
  }
  if (!o.files_from.isEmpty()) {
    QString problem;
    const std::optional<QList<QByteArray>> listed =
        ReadPathList(o.files_from, o.null_separated, problem);
    if (!listed) return Fail(QStringLiteral("--files-from: ") + problem);
    for (const QByteArray& path : *listed) {
      if (IsValidUtf8(path)) {
        inputs << QString::fromUtf8(path);
      } else {
        not_processed << QString::fromUtf8(path);
        not_processed_bytes << path;
      }
    }
  }
  TreeScan tree;
  tree.recursive = o.recursive;
  tree.plugin_suffixes = plugin_suffixes;
  if (o.out) {
    const QString real = QFileInfo(*o.out).canonicalFilePath();
    if (!real.isEmpty()) tree.skip_folders << real;
  }
  if (o.same_folder) tree.skip_name = *o.same_folder;
  // The watch starts before the folders are listed, so that a picture that
  // arrives meanwhile is listed or noticed, never missed.
  std::unique_ptr<FolderWatch> watch;
  if (o.watch) {
    WatchRules rules{o.recursive, tree.skip_folders, tree.skip_name, plugin_suffixes};
    // The destination may be made only later, inside a watched folder.
    if (o.out) rules.skip_folders << QDir::cleanPath(QFileInfo(*o.out).absoluteFilePath());
    watch = std::make_unique<FolderWatch>(rules);
    int watched = 0;
    for (const QString& input : inputs) {
      if (!QFileInfo(input).isDir()) continue;
      QString problem;
      if (!watch->Add(input, problem)) return Fail(QStringLiteral("--watch: ") + problem);
      ++watched;
    }
    if (watched == 0) return Fail(QStringLiteral("--watch needs a folder to watch"));
  }
  const GatheredPictures gathered = GatherPictures(inputs, tree);
  const QStringList& pictures = gathered.paths;
  not_processed << gathered.undecodable;
  not_processed_bytes << gathered.undecodable_bytes;
  for (const QString& m : gathered.missing) Err(QStringLiteral("kelbatch: not found: ") + m);
  for (const QString& f : gathered.unreadable)
    Err(QStringLiteral("kelbatch: cannot read the folder, passed over: ") + f);
  for (const QString& n : not_processed)
    Err(QStringLiteral("kelbatch: not processed, the name is not valid UTF-8: ") + n);
  const bool all_given =
      gathered.missing.isEmpty() && not_processed.isEmpty() && gathered.unreadable.isEmpty();
  // The report tells a pipeline what became of every input, even when no
  // picture reached the run. Its lines go out as the run goes, so a run
  // that is killed still tells which pictures were done.
  OutputStream report_stream;
  bool report_ok = true;
  // Lines of pictures passed over as done wait in memory for the next
  // other line, the summary, or a piece's worth: a re-run of a large tree
  // is not one write each. A kill loses at most those, and with them only
  // the re-run's knowledge that their pictures are done.
  QByteArray waiting;
  auto write_waiting = [&] {
    if (!waiting.isEmpty()) report_ok = report_stream.Write(waiting) && report_ok;
    waiting.clear();
  };
  auto report_line = [&](const QByteArray& line) {
    if (!report_place) return;
    write_waiting();
    report_ok = report_stream.Write(line + '\n') && report_ok;
  };
  auto report_done_line = [&](const QByteArray& line) {
    if (!report_place) return;
    waiting += line + '\n';
    if (waiting.size() >= (1 << 16)) write_waiting();
  };
  auto start_report = [&] {
    if (!report_place) return;
    report_ok = report_stream.Open(*report_place);
    for (const QString& m : gathered.missing) report_line(InputLine(m.toUtf8(), "missing"));
    for (const QByteArray& n : not_processed_bytes) report_line(InputLine(n, "not_processed"));
    for (const QString& f : gathered.unreadable) report_line(InputLine(f.toUtf8(), "unreadable"));
  };
  // False when the report could not be written whole.
  int64_t pictures_seen = pictures.size();
  auto end_report = [&](const RunResult& result) {
    if (!report_place) return true;
    const ReportSummary summary{
        result.completed,
        pictures_seen,
        result.saved,
        result.problems,
        int64_t(gathered.missing.size() + not_processed_bytes.size() + gathered.unreadable.size()),
        double(clock.nsecsElapsed()) / 1e9};
    report_line(SummaryLine(summary));
    if (report_stream.Close() && report_ok) return true;
    Err(QStringLiteral("kelbatch: cannot write the report ") + o.report_file);
    return false;
  };
  if (pictures.isEmpty() && !watch) {
    Err(QStringLiteral("kelbatch: no pictures to shrink"));
    RunResult nothing;
    nothing.completed = true;
    start_report();
    end_report(nothing);
    return kExitSomeNotDone;
  }

  if (o.out) {
    s.fixed_folder = PutEnPath(QFileInfo(*o.out).absoluteFilePath());
  } else if (o.same_folder) {
    if (!Chk_FileName(*o.same_folder))
      return Fail(QStringLiteral("フォルダ名に使えない文字が入力されました。 ") +
                  ForbiddenCharsLine());
    s.same_folder = true;
    s.save_folder_name = *o.same_folder;
  } else if (s.rule == kMultiSizeRule && s.sizes.omit_destination == 1 && !pictures.isEmpty()) {
    // The size table names the folder after the first picture's folder.
    const QString last = LastFolderName(FolderPart(pictures.first()));
    s.same_folder = true;
    s.save_folder_name =
        s.sizes.text_position == 0 ? s.sizes.folder_text + last : last + s.sizes.folder_text;
  } else {
    return Fail(QStringLiteral("give --out DIR or --same-folder[=NAME]"));
  }

  if (const QString problem = RunSettingsProblem(s); !problem.isEmpty())
    return Fail(QString(problem).replace(u'\n', u' '));
  // Made only once every setting is known to be usable.
  if (o.out && !QDir().mkpath(s.fixed_folder)) {
    Err(QStringLiteral("kelbatch: cannot make the destination folder ") + s.fixed_folder);
    return kExitNoDestination;
  }

  // Every report line carries what a later --skip-done compares: the
  // source as it was before the run and the settings' fingerprint.
  const QByteArray fingerprint = RunFingerprint(s, pictures.size());
  QHash<QString, SourceStamp> stamps;
  stamps.reserve(pictures.size());
  for (const QString& picture : pictures) stamps.insert(picture, StampOf(picture));
  DoneOutputs done;
  if (o.skip_done) {
    QString problem;
    if (!done.Read(o.report_file, problem)) return Fail(QStringLiteral("--skip-done: ") + problem);
  }
  const size_t outputs_each = OutputTargets(s).size();
  int64_t done_count = 0;
  std::vector<RunEntry> entries;
  entries.reserve(size_t(pictures.size()));
  for (qsizetype i = 0; i < pictures.size(); ++i) {
    entries.push_back({pictures[i], 0, 0, o.recursive ? gathered.sub_folders[i] : QString()});
    if (done.size() > 0) {
      entries.back().done =
          done.Find(pictures[i], stamps.value(pictures[i]), fingerprint, outputs_each);
      done_count += !entries.back().done.empty();
    }
  }

  if (o.metadata_only) {
    start_report();
    const MetadataPassResult pass = RunMetadataPass(
        s, entries, [&](const OutputRecord& record) { report_line(ReportLine(record)); });
    for (const QString& message : pass.messages) Err(QStringLiteral("kelbatch: ") + message);
    Err(QString::number(pass.saved) + QStringLiteral("個の画像が保存されました。"));
    RunResult summary;
    summary.completed = true;
    summary.saved = pass.saved;
    summary.problems = pass.problems;
    const bool report_whole = end_report(summary);
    return pass.problems > 0 || !all_given || !report_whole ? kExitSomeNotDone : kExitDone;
  }
  const bool interactive = isatty(STDIN_FILENO) && isatty(STDERR_FILENO);
  TerminalHost host(interactive, !o.quiet && isatty(STDERR_FILENO));
  InstallInterruptHandler();
  BatchRun run(s, host);
  host.set_run(&run);
  std::unique_ptr<Prefetcher> prefetch;
  // Two pictures at once keep both cores busy and stay within the memory of
  // three decoded pictures; more would only add memory.
  const int jobs = o.jobs > 0 ? o.jobs : std::min(2, QThread::idealThreadCount());
  if (jobs > 1 && entries.size() > 1) {
    prefetch = std::make_unique<Prefetcher>(s, entries, jobs, false, run.spare_blocks());
    run.set_prepared([&](size_t index) { return prefetch->Take(index); });
    // The workers stop with the run: at an interrupt and while an abort waits.
    prefetch->set_stop_check([&run] { return InterruptPending() || run.cancel_flag() == 1; });
  }
  auto on_record = [&](const OutputRecord& record) {
    OutputRecord stamped = record;
    if (const auto it = stamps.constFind(record.source); it != stamps.cend() && it->mtime_ns >= 0) {
      stamped.source_mtime_ns = it->mtime_ns;
      stamped.settings = fingerprint;
    }
    if (record.status == OutputRecord::Status::Done)
      report_done_line(ReportLine(stamped));
    else
      report_line(ReportLine(stamped));
  };
  run.set_on_record(on_record);
  start_report();
  RunResult result;
  result.completed = true;
  if (!entries.empty()) result = run.Run(entries);
  prefetch.reset();
  RememberAfterRun(store, result);
  host.Finish();

  // The log file keeps the names as they are; the terminal gets them escaped.
  if (!o.quiet) std::fputs(TerminalText(result.log).toUtf8().constData(), stdout);
  Err(result.summary);
  if (watch && result.completed) {
    // The stamps say what was shrunk, by its size and time: a notice of a
    // picture that has not changed since (a close without a write) shrinks
    // nothing again.
    QSet<QString> written(result.created_files.cbegin(), result.created_files.cend());
    SettleTracker tracker;
    QElapsedTimer since;
    since.start();
    Err(QStringLiteral("kelbatch: watching for new pictures; Ctrl+C stops"));
    while (!InterruptPending()) {
      const int64_t due = tracker.NextDue(since.elapsed());
      const int wait = int(due < 0 ? 500 : std::min<int64_t>(due + 1, 500));
      if (!watch->Wait(wait, tracker, since.elapsed())) {
        Err(QStringLiteral("kelbatch: the folders can no longer be watched"));
        break;
      }
      std::vector<RunEntry> more;
      for (const QString& path : tracker.TakeSettled(since.elapsed())) {
        const SourceStamp now = StampOf(path);
        if (written.contains(path) || now.mtime_ns < 0) continue;
        const auto before = stamps.constFind(path);
        if (before != stamps.cend() && before->bytes == now.bytes &&
            before->mtime_ns == now.mtime_ns)
          continue;
        stamps.insert(path, now);
        more.push_back({path, 0, 0, o.recursive ? watch->SubFolderOf(path) : QString()});
      }
      if (more.empty()) continue;
      pictures_seen += int64_t(more.size());
      BatchRun again(s, host);
      host.set_run(&again);
      again.set_on_record(on_record);
      const RunResult r = again.Run(more);
      host.Finish();
      RememberAfterRun(store, r);
      for (const QString& f : r.created_files) written.insert(f);
      if (!o.quiet) std::fputs(TerminalText(r.log).toUtf8().constData(), stdout);
      Err(r.summary);
      result.saved += r.saved;
      result.problems += r.problems;
      result.log += r.log;
      result.completed = r.completed;
      if (!r.completed) break;
    }
  }
  if (done_count > 0)
    Err(QStringLiteral("kelbatch: %1 pictures skipped (done) as the earlier report says")
            .arg(done_count));
  int status = !result.completed                     ? kExitStopped
               : (result.problems > 0 || !all_given) ? kExitSomeNotDone
                                                     : kExitDone;
  if (log_place && !WriteWhole(*log_place, (result.log + u'\n').toUtf8())) {
    Err(QStringLiteral("ログファイルの保存に失敗しました。 ") + o.log_file);
    if (status == kExitDone) status = kExitSomeNotDone;
  }
  if (!end_report(result) && status == kExitDone) status = kExitSomeNotDone;
  if (result.completed) Dbg().Line(QStringLiteral("◎●◎●◎●　正　常　終　了　◎●◎●◎●"));
  return status;
}

}  // namespace
}  // namespace kelmarin

int main(int argc, char** argv) {
  // Every picture needs the same few blocks of megabytes (the resized
  // picture, the encoder's work space): keep them in the allocator's heap
  // for the next picture rather than mapping fresh, zeroed pages for each.
  // Decoded pictures, above the largest threshold the allocator takes, are
  // reused by the run's spare blocks instead.
  kelmarin::KeepPictureBlocks();
  // Under a file size limit a write that goes past it fails with EFBIG and
  // goes to the failure policy like a full disk, instead of ending the run
  // without its log and report.
  std::signal(SIGXFSZ, SIG_IGN);
  QCoreApplication app(argc, argv);
  // The arguments as bytes: one that is not UTF-8 is reported, never
  // silently turned into another name.
  QStringList args;
  QSet<QString> undecodable;
  kelmarin::RawArguments raw_arguments;
  for (int i = 1; i < argc; ++i) {
    const QByteArray raw(argv[i]);
    args << QString::fromUtf8(raw);
    if (!kelmarin::IsValidUtf8(raw)) {
      undecodable.insert(args.back());
      raw_arguments.push_back({args.back(), raw});
    }
  }
  return kelmarin::Main(args, undecodable, raw_arguments);
}
