// The custom filter editor's controls as texts, without the widgets: the
// rule of each box, what the store and the working filter receive, and the
// keys of the kernel grid.
//
// The texts come in storage order (CustomFilterRecord::Field): the two
// option groups and the weight switch read "0" or "1", every other field is
// its box's text as typed.
#pragma once

#include <QStringList>

#include "batch/custom_filters.h"
#include "entry_rules.h"

namespace kelmarin {

// The bounds and default of a field's box (fields 0, 1 and 30 are switches
// and get {0, 1, 0}).
NumericRule FilterFieldRule(int field);

// The texts the store receives: each box after the leaving-the-box rule, as
// typed when it reads as a whole number (leading zeros kept), otherwise its
// rounded value, so that "12.5" is not stored in a form that loads back as 0.
QStringList StoredFilterFields(const QStringList& typed);

// The record the texts stand for, each box after the leaving-the-box rule.
CustomFilterRecord FilterRecordOf(const QStringList& typed);

// Page Up (step 1) and Page Down (step -1) in a kernel cell: the new value,
// never stepped past 99 or -99; an unreadable cell counts as 0.
int StepKernelCell(const QString& text, int step);

// Alt with an arrow key in the 5 x 5 grid: the neighbouring cell, the cell
// itself at the grid's edge.
int NeighbourCell(int cell, int dx, int dy);

}  // namespace kelmarin
