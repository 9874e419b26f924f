// Templates of new stores (see platform/oracle/template.h): the schema
// alone, or with the demo data, made once and copied where a new store is
// needed again and again.
#pragma once

#include <memory>
#include <string>

#include "platform/oracle/driver.h"

namespace server {

// Makes the template of a new store, with or without the demo data. False,
// with the reason in `why`, when its content cannot be copied that way;
// nothing is written then.
bool MakeTemplate(const std::string& path, bool demo, std::string* why = nullptr);

// The template of a new store for the day of SYSDATE in `folder`
// ("schema-YYYYMMDD.db", "demo-YYYYMMDD.db"), made there when missing; the
// first of several processes that need it makes it while the others wait.
// Empty, with the reason in `why`, when the store cannot be copied that way.
std::string TemplateOfToday(const std::string& folder, bool demo, std::string* why = nullptr);

// A store that starts as a copy of a template, in memory or as a new file:
// what OpenStore or CreateStore (and LoadDemoData) would give, without
// running the scripts.
std::unique_ptr<ora::OracleConnection> OpenStoreCopy(const std::string& templatePath,
                                                     const db::ConnectionParams& params = {},
                                                     const std::string& storePath = ":memory:");

}  // namespace server
