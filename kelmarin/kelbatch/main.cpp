// kelbatch: the batch engine on the command line.
#include <malloc.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>
#include <cstdio>

#include "batch/batch_run.h"
#include "batch/folders.h"
#include "batch/form_texts.h"
#include "batch/multi_size.h"
#include "batch/paths.h"
#include "batch/prefetch.h"
#include "batch/settings.h"
#include "batch/settings_store.h"
#include "options.h"
#include "terminal_host.h"
#include "tools/custom_filters.h"

namespace kelmarin {
namespace {

constexpr int kUsageError = 64;

void Err(const QString& text) { std::fputs((text + u'\n').toUtf8().constData(), stderr); }

int Fail(const QString& text) {
  Err(QStringLiteral("kelbatch: ") + text);
  Err(QStringLiteral("Try 'kelbatch --help'."));
  return kUsageError;
}

int Main(const QStringList& args) {
  QString error;
  const std::optional<BatchOptions> parsed = ParseOptions(args, error);
  if (!parsed) return Fail(error);
  const BatchOptions& o = *parsed;
  if (o.help) {
    std::fputs(UsageText().toUtf8().constData(), stdout);
    return 0;
  }

  SettingsStore store(o.settings_file.isEmpty() ? SettingsStore::DefaultPath() : o.settings_file);
  ProgramSettings program;
  LoadStartupKeys(store, program);
  LoadProgramKeys(store, program);
  const BatchSettings batch = LoadReg_Ren(store, program.FnPreFix, program.RenPreFixMode);
  const Folders folders = FindFolders(SystemFolderLookup());

  RunSettings s;
  s.rule = o.rule.value_or(batch.CMethod);
  int32_t v1 = 0, v2 = 0;
  BatchSettings with_rule = batch;
  with_rule.CMethod = s.rule;
  RuleValues(with_rule, v1, v2);
  s.value1 = o.value.value_or(v1);
  s.value2 = o.value2.value_or(v2);
  const QStringList modes = ResizeModeList(store);
  s.mode = o.mode.value_or(ValidModeIndex(batch.ModeNo, int(modes.size()) - 1));
  if (s.mode >= modes.size())
    return Fail(QStringLiteral("--mode: 0 to %1 (the resize modes are: %2)")
                    .arg(modes.size() - 1)
                    .arg(modes.join(QStringLiteral(", "))));
  s.format = o.bmp.value_or(false) ? OutputFormat::Bmp : OutputFormat::Jpeg;
  s.naming_rule = o.name_rule.value_or(batch.R_MkName);
  s.added_text = o.name_text.value_or(batch.AddedText);
  if (!Chk_FileName(s.added_text))
    return Fail(QStringLiteral("ファイル名に使えない文字が入力されました。 ") + ForbiddenCharsLine());
  s.start_number = o.start.value_or(0);
  s.margin = {batch.B_Red, batch.B_Green, batch.B_Blue};
  s.fixed_dpi = batch.fFixDensity_Ren;
  s.dpi_x = batch.dpiX_Ren;
  s.dpi_y = batch.dpiY_Ren;
  s.jpeg = batch.jpeg;
  if (o.quality) s.jpeg.Quality = *o.quality;
  if (o.max_size) {
    s.jpeg.fJPEGSzSet = true;
    s.jpeg.JPEGSz = static_cast<int32_t>(*o.max_size);
    s.jpeg.fJPEGSzFix = o.exact_size;
  }
  if (o.exif) s.jpeg.fExif = *o.exif;
  s.small_policy = o.on_small.value_or(program.PreSelOverSiz);
  s.exists_policy = o.on_exists.value_or(program.PreSelOverWt);
  s.error_policy = o.on_error.value_or(program.PreSelErr);
  s.auto_level = program.AutoLevelAdj;
  s.auto_color = program.AutoColorAdj;
  s.chroma = program.ChromaAdj;
  s.data_folder = folders.DataFolder;
  if (s.rule == kMultiSizeRule) s.sizes = LoadSizeTable(SizeTablePath(folders.DataFolder));

  QStringList missing;
  const QStringList pictures = GatherPictures(o.inputs, missing);
  for (const QString& m : missing) Err(QStringLiteral("kelbatch: not found: ") + m);
  if (pictures.isEmpty()) {
    Err(QStringLiteral("kelbatch: no pictures to shrink"));
    return 1;
  }

  if (o.out) {
    const QString dir = QFileInfo(*o.out).absoluteFilePath();
    if (!QDir().mkpath(dir)) return Fail(QStringLiteral("cannot make the folder ") + dir);
    s.fixed_folder = PutEnPath(dir);
  } else if (o.same_folder) {
    if (!Chk_FileName(*o.same_folder))
      return Fail(QStringLiteral("フォルダ名に使えない文字が入力されました。 ") + ForbiddenCharsLine());
    s.same_folder = true;
    s.save_folder_name = *o.same_folder;
  } else if (s.rule == kMultiSizeRule && s.sizes.omit_destination == 1) {
    // The size table names the folder after the first picture's folder.
    const QString last = LastFolderName(FolderPart(pictures.first()));
    s.same_folder = true;
    s.save_folder_name =
        s.sizes.text_position == 0 ? s.sizes.folder_text + last : last + s.sizes.folder_text;
  } else {
    return Fail(QStringLiteral("give --out DIR or --same-folder[=NAME]"));
  }

  std::vector<RunEntry> entries;
  for (const QString& p : pictures) entries.push_back({p, 0, 0});

  const bool interactive = isatty(STDIN_FILENO) && isatty(STDERR_FILENO);
  TerminalHost host(interactive, !o.quiet && isatty(STDERR_FILENO));
  InstallInterruptHandler();
  BatchRun run(s, host, store);
  host.set_run(&run);
  std::unique_ptr<Prefetcher> prefetch;
  // Two pictures at once keep both cores busy and stay within the memory of
  // three decoded pictures; more would only add memory.
  const int jobs = o.jobs > 0 ? o.jobs : std::min(2, QThread::idealThreadCount());
  if (jobs > 1 && entries.size() > 1) {
    prefetch = std::make_unique<Prefetcher>(s, store, entries, jobs);
    run.set_prepared([&](size_t index) { return prefetch->Take(index); });
  }
  const RunResult result = run.Run(entries);
  prefetch.reset();
  host.Finish();

  if (!o.quiet) std::fputs(result.log.toUtf8().constData(), stdout);
  Err(result.summary);
  int status = !result.completed ? 2 : (result.problems > 0 || !missing.isEmpty()) ? 1 : 0;
  if (!o.log_file.isEmpty()) {
    const SavedLog saved = SaveRunLog(o.log_file, result.log);
    if (!saved.ok) {
      Err(saved.message + u' ' + o.log_file);
      if (status == 0) status = 1;
    }
  }
  return status;
}

}  // namespace
}  // namespace kelmarin

int main(int argc, char** argv) {
  // Pictures come and go in blocks of megabytes: keep every block of a
  // megabyte or more in its own mapping, so that a freed picture goes back to
  // the system at once instead of staying in the allocator's heap.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  QCoreApplication app(argc, argv);
  return kelmarin::Main(app.arguments().mid(1));
}
