// The warning both e-document screens give when a document sent in SCAN is
// to be cancelled while no SCAN mode is shown: the last message box, in the
// screens' own words, naming the kind ("NFe" or "CTe").
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/headless.h"

namespace teste {

inline void EsperaRecusaScan(const ui::HeadlessRunner& runner, const std::string& especie) {
    ASSERT_FALSE(runner.Messages().empty());
    EXPECT_EQ(runner.Messages().back().Text, "Atenção! Para prosseguir altere o modo de emissão para SCAN, pois existe " +
                                                 especie + " selecionada transmitida em Contigência SCAN ");
    EXPECT_EQ(runner.Messages().back().Kind, ui::MsgDlgType::mtWarning);
}

}  // namespace teste
