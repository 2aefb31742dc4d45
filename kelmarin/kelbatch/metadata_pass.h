// --metadata-only: copies of JPEG pictures with their metadata rewritten by
// the run's policy, the compressed pixels untouched.
#pragma once

#include <functional>
#include <vector>

#include "batch/batch_run.h"

namespace kelmarin {

struct MetadataPassResult {
  int64_t saved = 0;
  int64_t problems = 0;  // not JPEG, unreadable metadata, a name taken, a write that failed
  QStringList messages;  // one line for each problem
};

// Each entry's copy goes where a run with s would write its output, under
// the name the run would give it; an existing file is replaced only with the
// overwrite policy and otherwise passed over. Every outcome goes to on_record.
MetadataPassResult RunMetadataPass(const RunSettings& s, const std::vector<RunEntry>& entries,
                                   const std::function<void(const OutputRecord&)>& on_record);

}  // namespace kelmarin
