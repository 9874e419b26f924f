// The table of contingency authorisers both screens read: the SVC of each
// kind of document per state, and the NF-e SVC the manager's parameters
// query computes from the same table on the store.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "edoc/common/U_eDocAutorizadores.h"
#include "frame/U_Consultas.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/database.h"
#include "platform/rtl/strings.h"
#include "support/loja.h"

using namespace korva;

TEST(AutorizadoresSVC, EachStateHasOneSvcPerKindAndTheStoresExpressionAgreesWithTheTable) {
    auto conn = teste::LojaVazia();
    db::Database database("Data_Base", "ORACLE");
    database.Adopt(conn.get());
    struct Caso {
        const char* uf;
        const char* nfe;
        const char* cte;
    } casos[] = {{"SC", "SVC-AN", "SVC-RS"}, {"SP", "SVC-AN", "SVC-SP"}, {"PR", "SVC-RS", "SVC-SP"},
                 // The states whose NF-e SVC the older list of the manager got wrong.
                 {"CE", "SVC-AN", "SVC-RS"}, {"PA", "SVC-AN", "SVC-RS"}, {"PI", "SVC-AN", "SVC-RS"},
                 {"mt", "SVC-RS", "SVC-RS"}, {"", "", ""}, {"XX", "", ""}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.uf);
        EXPECT_EQ(autorizadorContingencia(DocumentoSVC::NFe, c.uf), c.nfe);
        EXPECT_EQ(autorizadorContingencia(DocumentoSVC::CTe, c.uf), c.cte);
        const std::string uf = std::string(c.uf);
        if (autorizadorContingencia(DocumentoSVC::NFe, uf).empty()) continue;
        EXPECT_EQ(Texto(ValorConsulta("SELECT " + expressaoSvcNFe(":UF") + " SVC FROM DUAL",
                                      {{"UF", rtl::Variant(rtl::UpperCase(uf))}})),
                  c.nfe);
    }
    int estados = 0;
    for (const char* uf : {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                           "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"})
        estados += !autorizadorContingencia(DocumentoSVC::NFe, uf).empty() &&
                   !autorizadorContingencia(DocumentoSVC::CTe, uf).empty();
    EXPECT_EQ(estados, 27);
}
