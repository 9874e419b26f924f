// What the benchmarks share: the clock they measure with and the reader that
// takes every field of every row of a dataset as its type, as a screen does.
#pragma once

#include <ctime>
#include <vector>

#include "platform/db/dataset.h"

namespace bench {

// Process CPU time, which a busy machine disturbs less than the wall clock.
inline double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Reads every field of every row (NULL told apart from 0 and from the empty
// text, as the bare readers do); returns a checksum of what was read.
inline double ReadEveryField(db::Dataset& d) {
    std::vector<db::Field*> fields = d.FieldList();
    double sum = 0;
    size_t chars = 0;
    for (d.First(); !d.Eof(); d.Next()) {
        for (db::Field* f : fields) {
            if (f->IsNull()) continue;
            switch (f->DataType()) {
                case db::FieldType::Integer: sum += static_cast<double>(f->AsInteger()); break;
                case db::FieldType::Float: sum += f->AsFloat(); break;
                default: chars += f->AsString().size();
            }
        }
    }
    return sum + static_cast<double>(chars);
}

}  // namespace bench
