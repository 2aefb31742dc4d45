#include "setup_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace kelsetup {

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
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

SetupFixture::SetupFixture(const QString& inf) {
  const QString home = dir_.path() + QStringLiteral("/home");
  places_ = {home + QStringLiteral("/.local/opt/"),
             home + QStringLiteral("/.local/share/applications"),
             {},
             home + QStringLiteral("/Desktop"),
             home + QStringLiteral("/.config/autostart"),
             {},
             home + QStringLiteral("/.local/share"),
             home + QStringLiteral("/.local/lib"),
             home + QStringLiteral("/.config/kelsetup/uninstall.ini"),
             home + QStringLiteral("/.config")};
  WriteFile(installer(), "installer");
  WriteFile(Dist(QStringLiteral("kelsetup.inf")), inf.toUtf8());
  WriteFile(Dist(QStringLiteral("kelmarin")), "program");
  QFile::setPermissions(Dist(QStringLiteral("kelmarin")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  WriteFile(Dist(QStringLiteral("help/index.htm")), "<p>help</p>");
  WriteFile(Dist(QStringLiteral("readme.txt")), "readme");
  WriteFile(Dist(QStringLiteral("sys.dll")), "shared");
}

InstallJob SetupFixture::Job() const {
  auto setup = ReadSetupFile(SetupFilePath(installer()));
  EXPECT_TRUE(setup.has_value());
  InstallJob job{setup.value_or(SetupFile{}), installer(), places_, {}, {}};
  job.folder = DefaultInstallFolder(places_, job.setup.folder);
  return job;
}

QString SetupFixture::Install(const InstallJob& job) const {
  QStringList told;
  for (int step = 0; step <= LastStep(job); ++step)
    RunInstallStep(job, step, [&](const QString& t) { told << t; });
  return told.join(u'\n');
}

}  // namespace kelsetup
