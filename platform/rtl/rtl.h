// The whole runtime in one include, for code that uses much of it (forms,
// reports). Libraries should include only the headers they need.
#pragma once

#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/extenso.h"
#include "platform/rtl/format.h"
#include "platform/rtl/ini.h"
#include "platform/rtl/mask.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/variant.h"
