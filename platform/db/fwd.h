// The data layer's classes by name only, for a header that passes them by
// pointer or reference and need not see them whole.
#pragma once

namespace db {
class Database;
class Dataset;
class DataSource;
class Field;
class Query;
class UpdateSql;
}  // namespace db
