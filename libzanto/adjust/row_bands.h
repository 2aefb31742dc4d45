// Rows of one operation shared among the machine's cores. Every row is
// computed from the source alone, so the rows can be done in any order and on
// any thread; only the progress painter must see them one by one, in order,
// on the caller's thread.
#pragma once

#include <cstdint>
#include <functional>

namespace zanto::adjust {

// How many threads an operation writing `pixels` pixels uses: one for small
// pictures, where starting threads costs more than it saves, else up to the
// number of cores.
int32_t WorkersFor(int64_t pixels);

// Makes WorkersFor answer `count` whatever the size and the machine, so that
// the tests can split small pictures and hold one thread against several;
// 0 restores the automatic choice.
void ForceWorkers(int32_t count);

// Calls work(worker, first, end) for bands of rows that together cover
// [begin, end) once, worker being 0 .. workers - 1 (the calling thread is 0;
// no two bands of one worker overlap in time), and row_done(row) for every row
// from begin upwards on the calling thread once its band is finished. With a
// single worker, the rows are done and reported one at a time.
void RunRowBands(int32_t begin, int32_t end, int32_t workers,
                 const std::function<void(int32_t worker, int32_t first, int32_t end)>& work,
                 const std::function<void(int32_t row)>& row_done);

}  // namespace zanto::adjust
