#pragma once
#define KORVA_EXPORT __attribute__((visibility("default")))
