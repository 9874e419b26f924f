// The report layer's classes by name only, for a header that passes them by
// pointer or reference and need not see them whole.
#pragma once

namespace report {
class Band;
class BandedReport;
class DatasetSource;
class ImageElement;
class RowSource;
}  // namespace report
