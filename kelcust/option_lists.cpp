/*
 * Maps each batch option list between the row shown and the number stored. The tables hold entries
 * in display order with their stored values. EntryOf finds the row for a stored value when a list
 * is filled.
 */
#include "option_lists.h"

namespace kelmarin {
namespace {

// The deferring entry comes first: it is the customizer's recommendation.
constexpr ListEntry kSmallPicture[] = {
    {u"後回しにする＜デフォルト＞", 5}, {u"その都度問い合わせる", 0},
    {u"指定したサイズに引き伸ばす", 1}, {u"指定したサイズになるように余白を付ける", 2},
    {u"そのままのサイズで保存", 4},     {u"スキップ（保存しない）", 3},
};
constexpr ListEntry kExistingFile[] = {
    {u"後回しにする＜デフォルト＞", 4},
    {u"その都度問い合わせる", 0},
    {u"自動的に別の名前を付けて保存する", 1},
    {u"スキップ（保存しない）", 2},
    {u"上書き保存", 3},
};
constexpr ListEntry kFailure[] = {
    {u"後回しにする＜デフォルト＞", 2},
    {u"その都度問い合わせる", 0},
    {u"スキップ", 1},
};

}  // namespace

std::span<const ListEntry> SmallPictureEntries() { return kSmallPicture; }
std::span<const ListEntry> ExistingFileEntries() { return kExistingFile; }
std::span<const ListEntry> FailureEntries() { return kFailure; }

int EntryOf(std::span<const ListEntry> entries, int value) {
  // A linear search. A value with no entry falls to row 0, the default entry: 7 in kFailure gives
  // 0, while 3 in kExistingFile gives 4.
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].value == value) return int(i);
  return 0;
}

}  // namespace kelmarin
