/*
 * Builds each test's distribution and a temporary home. The constructor saves HOME and the XDG
 * variables, points them into the temporary folder, takes the places for a non-root user from
 * them, and writes the installer, the settings text and the distributed files. The destructor
 * restores the variables. Job reads the settings file as the installer does and targets the
 * default folder, and Install runs every step in order, collecting the messages instead of showing
 * them.
 */
#include "setup_fixture.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kelsetup {

// The entries cover a plain copy, a nested path, a renamed destination, an empty source that
// deletes old.exe, and an "s!" destination. The desktop launcher has arguments, and the Reg key
// has the form DeleteSettingsKey reduces to KESTRIN\QVT.
const char kStandardInf[] = R"([Install]
Title=ケルマリン
Folder=KESTRIN\Kelmarin
1=kelmarin
2=help\index.htm
3=readme.txt,doc\readme.txt
4=,old.exe
5=sys.dll,s!sys.dll
[Group]
1=ケルマリン,kelmarin
2=ヘルプ,help\index.htm
[Desktop]
1=ケルマリン,kelmarin,--start 100%
[Reg]
1=HKEY_CURRENT_USER\Software\VB and VBA Program Settings\KESTRIN\QVT
)";

void SetupFixture::WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  // ASSERT_TRUE in a void function returns only from WriteFile; the test goes on.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

SetupFixture::SetupFixture(const QString& inf) {
  // The places come from HOME and the XDG variables, pointed into the test
  // folder while the fixture lives.
  const QString home = dir_.path() + QStringLiteral("/home");
  // An unset variable is saved as nullopt and an empty one as a value, so the destructor restores
  // each exactly.
  for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
    saved_.push_back(
        {name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
  qputenv("HOME", home.toUtf8());
  qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toUtf8());
  qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
  // Places are read only after the variables point into the test folder; root places would lie
  // outside it.
  places_ = PlacesFor(false);
  WriteFile(installer(), "installer");
  WriteFile(Dist(QStringLiteral("kelsetup.inf")), inf.toUtf8());
  WriteFile(Dist(QStringLiteral("kelmarin")), "program");
  QFile::setPermissions(Dist(QStringLiteral("kelmarin")),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  WriteFile(Dist(QStringLiteral("help/index.htm")), "<p>help</p>");
  WriteFile(Dist(QStringLiteral("readme.txt")), "readme");
  WriteFile(Dist(QStringLiteral("sys.dll")), "shared");
}

SetupFixture::~SetupFixture() {
  for (const auto& [name, value] : saved_) {
    if (value)
      qputenv(name, *value);
    else
      qunsetenv(name);
  }
}

InstallJob SetupFixture::Job() const {
  auto setup = ReadSetupFile(SetupFilePath(installer()));
  EXPECT_TRUE(setup.has_value());
  // A missing settings file fails the expectation but still yields a job with an empty SetupFile,
  // so the test can go on.
  InstallJob job{setup.value_or(SetupFile{}), installer(), places_, {}, {}};
  job.folder = DefaultInstallFolder(places_, job.setup.folder);
  return job;
}

QString SetupFixture::Install(const InstallJob& job) const {
  QStringList told;
  // Steps 0 to LastStep inclusive run whatever their results; the returned text is empty when
  // nothing was told.
  for (int step = 0; step <= LastStep(job); ++step)
    RunInstallStep(job, step, [&](const QString& t) { told << t; });
  return told.join(u'\n');
}

}  // namespace kelsetup
