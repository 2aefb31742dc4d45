#include "settings_schema.h"

#include <QtGlobal>

namespace kelmarin {
namespace {

using F = StoredForm;
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

constexpr SettingKey Key(std::u16string_view name, F form, int32_t fallback, int32_t lo = kMin,
                         int32_t hi = kMax) {
  return {name, form, fallback, fallback, lo, hi};
}
// A policy the customizer starts at another value than the programs.
constexpr SettingKey Policy(std::u16string_view name, int32_t fallback, int32_t customizer,
                            int32_t hi) {
  return {name, F::kInteger, fallback, customizer, 0, hi};
}
constexpr SettingKey Text(std::u16string_view name, std::u16string_view fallback = u"") {
  return {name, F::kText, 0, 0, kMin, kMax, fallback};
}

constexpr SettingKey kKeys[] = {
    // Folders and naming.
    Key(u"OF_Mode", F::kInteger, 1, 0, 4),
    Key(u"SF_Mode", F::kInteger, 1, 0, 4),
    Text(u"Dir"),
    Text(u"UserFolder"),
    Text(u"SaveDir"),
    Text(u"SUserFolder"),
    Key(u"Mfn_Mode", F::kSwitch, 1),
    Text(u"FnPreFix", u"t_"),
    Key(u"RenPreFixMode", F::kSwitch, 0),
    Key(u"FnPFPos", F::kInteger, 0, 0, 1),
    Key(u"FFormat", F::kInteger, 2, 1, 2),
    // The batch run's policies and corrections.
    Policy(u"PreSelOverSiz", 0, 5, 5),
    Policy(u"PreSelOverWt", 0, 4, 4),
    Policy(u"PreSelErr", 0, 2, 2),
    Key(u"AutoLevelAdj", F::kInteger, 0, 0, 3),
    Key(u"AutoColorAdj", F::kInteger, 1, 0, 1),
    Key(u"ChromaAdj", F::kInteger, 0, 0, 3),
    Key(u"RenListMode", F::kInteger, 0),
    Key(u"RenFileCopy", F::kInteger, 0),
    Key(u"MaxMegaPixels", F::kInteger, 200, 1, 10000),
    // Behaviour and layout.
    Key(u"CRModeON", F::kLinkSwitch, 0),
    Key(u"CRCustVal", F::kSwitch, 0),
    Key(u"CRNoButton", F::kSwitch, 0),
    Key(u"CRNoToolbar", F::kSwitch, 0),
    Text(u"RappPath1"),
    Key(u"EditMes", F::kSwitch, 1),
    Key(u"SaveMes", F::kSwitch, 1),
    Key(u"SavCompMes", F::kBoolean, 1),
    Key(u"SeleStyle", F::kSwitch, 0),
    Key(u"AutoZoom", F::kSwitch, 0),
    Key(u"MiniToolBar", F::kBoolean, 0),
    Key(u"StatusBar", F::kBoolean, 1),
    Key(u"EUndo", F::kSwitch, 1),
    Key(u"SizeResume", F::kBoolean, 0),
    Key(u"DlgCustExt", F::kBoolean, 1),
    Key(u"AODialog", F::kSwitch, 1),
    Key(u"FDMovCent", F::kSwitch, 0),
    Key(u"FixWndSiz", F::kSwitch, 0),
    Key(u"PreView", F::kSwitch, 1),
    Key(u"DbgMode", F::kSwitch, 0),
    // Start-up keys and the size-resume values.
    Key(u"SrcGrpX", F::kInteger, 0),
    Key(u"SrcGrpY", F::kInteger, 0),
    Key(u"DestGrpX", F::kInteger, 0),
    Key(u"DestGrpY", F::kInteger, 0),
    Key(u"DestPSrc", F::kInteger, 0),
    Key(u"rBG_Red", F::kInteger, 255, 0, 255),
    Key(u"rBG_Green", F::kInteger, 255, 0, 255),
    Key(u"rBG_Blue", F::kInteger, 255, 0, 255),
    Key(u"DlgPVChk", F::kInteger, 0),
    Key(u"fSizResume", F::kBoolean, 0),
    Key(u"SavChkBox", F::kInteger, 0),
    Key(u"SavWSc", F::kInteger, 0),
    Key(u"SavHSc", F::kInteger, 0),
    Key(u"SavXSc", F::kInteger, 0),
    Key(u"SavYSc", F::kInteger, 0),
    Key(u"SavSRate", F::kInteger, 0),
    Key(u"SavPSc", F::kInteger, 100),
    // Photographs.
    Key(u"AutoOrient", F::kBoolean, 1),
    Key(u"KeepICC", F::kBoolean, 1),
    Key(u"ToSRGB", F::kBoolean, 0),
    Key(u"KeepFileTime", F::kBoolean, 0),
    Key(u"SkipLarger", F::kBoolean, 0),
    Key(u"FastJpegLoad", F::kBoolean, 0),
    // What a kept Exif block keeps: MetadataPolicy.
    Key(u"MetadataPolicy", F::kInteger, 0, 0, 2),
    // JPEG options; the batch form's last-used set has "2" after each name.
    Key(u"Quality", F::kInteger, 80, 1, 100),
    Key(u"OptiCode", F::kSwitch, 1, 0, 1),
    Key(u"OptiHead", F::kSwitch, 1, 0, 1),
    Key(u"Progressive", F::kSwitch, 0, 0, 1),
    Key(u"GrayScale", F::kSwitch, 0, 0, 1),
    Key(u"SampFactCbX", F::kSwitch, 1, 0, 1),
    Key(u"SampFactCbY", F::kSwitch, 1, 0, 1),
    Key(u"SampFactCrX", F::kSwitch, 1, 0, 1),
    Key(u"SampFactCrY", F::kSwitch, 1, 0, 1),
    Text(u"CommentStr"),
    Key(u"fJPEGoSet", F::kBoolean, 1),
    Key(u"fJPEGSzSet", F::kBoolean, 0),
    Key(u"fJPEGSzFix", F::kBoolean, 0),
    Key(u"JPEGSz", F::kInteger, 65536, 1),
    Key(u"fJPEGSzKB", F::kBoolean, 1),
    Key(u"fExif", F::kBoolean, 0),
    Key(u"WebPLossless", F::kBoolean, 0),  // WebP outputs lossless
    // The batch form's sliders. MaxPixel outside its range reads as 1024,
    // not as its default (ReadMaxPixel).
    Key(u"MaxPixel", F::kInteger, 1600, 100, 3500),
    Key(u"MaxRate", F::kInteger, 2, 1, 4),
    // The batch form; the customizer's link window writes the size rule, its
    // values and the margin colour too. A rule's value is "CV" and the
    // rule's number, each read with the default of CV0.
    Key(u"CMethod", F::kInteger, 0, 0, 11),
    Key(u"CV0", F::kInteger, 100),
    Key(u"CV52", F::kInteger, 100),
    Key(u"R_MkName", F::kInteger, 0, 0, 3),
    Text(u"FnPreFixRen", u"t_"),
    Key(u"B_Red", F::kInteger, 255, 0, 255),
    Key(u"B_Green", F::kInteger, 255, 0, 255),
    Key(u"B_Blue", F::kInteger, 255, 0, 255),
    Key(u"fFixDensity_Ren", F::kBoolean, 0),
    Key(u"dpiX_Ren", F::kInteger, 72, 0, 65535),
    Key(u"dpiY_Ren", F::kInteger, 72, 0, 65535),
    {u"ModeNo", F::kInteger, 3, 2},  // the link window starts at its own mode
    Text(u"SFS-Create", u"0"),
    Text(u"SFS-Name", u"resize"),
};

bool SameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::span<const SettingKey> SharedSettingKeys() { return kKeys; }

const SettingKey* FindSettingKey(std::u16string_view name) {
  for (const SettingKey& k : kKeys)
    if (SameName(k.name, name)) return &k;
  return nullptr;
}

const SettingKey& SettingKeyOf(std::u16string_view name) {
  const SettingKey* k = FindSettingKey(name);
  if (!k)
    qFatal("settings key missing from the shared table: %s",
           qPrintable(QString::fromUtf16(name.data(), qsizetype(name.size()))));
  return *k;
}

}  // namespace kelmarin
