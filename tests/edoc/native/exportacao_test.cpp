// "Exporta XML" of the in-process screen on NF-e: each authorised note's
// stored XML written under its key, the selection refused before anything
// is written, and a stored manager error that stops the export.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exception.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;
namespace fs = std::filesystem;

namespace exportacao_teste {

const std::string kChavesExp[] = {"42261212345678000195550010000007011000007010",
                                  "42261212345678000195550010000007021000007025"};

class ExportacaoNativa : public base_nativa::BaseNativa {
protected:
    void SetUp() override {
        BaseNativa::SetUp();
        std::string modelo = (fs::temp_directory_path() / "korva-exporta-XXXXXX").string();
        pasta = mkdtemp(modelo.data());
        Nota(98980, kChavesExp[0], 701, "A", "<nfeProc versao=\"4.00\">primeira</nfeProc>");
        Nota(98981, kChavesExp[1], 702, "C", "<nfeProc versao=\"4.00\">segunda</nfeProc>");
    }
    void TearDown() override {
        BaseNativa::TearDown();
        std::error_code ec;
        fs::remove_all(pasta, ec);
    }
    void Nota(int id, const std::string& chave, int numero, const char* situacao, const std::string& xml) {
        Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, CODIGO_EMPRESA, EMITENTE, SITUACAO,"
                " TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, FORMA_EMISSAO) VALUES (" + std::to_string(id) + ", '" +
                chave + "', 1, 1, '" + situacao + "', 1, " + std::to_string(numero) + ", '1', 1)");
        ExecutaComando("UPDATE KORVA_NFE.NOTA_FISCAL SET ARQUIVO_NFE = :x WHERE ID_NOTA_FISCAL = :id",
                       {{"x", rtl::Variant(xml)}, {"id", rtl::Variant(id)}});
    }
    static db::Query* Selecao(TF_eDoc_Nativo& t, std::initializer_list<int> notas) {
        ExecutaComando("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1");
        for (int n : notas) InsereClausulaIn(1, rtl::Variant(n));
        t.Q_NFeSelecionada->Close();
        t.Q_NFeSelecionada->Open();
        return t.Q_NFeSelecionada;
    }
    fs::path Arquivo(int i) const { return pasta / (kChavesExp[i] + ".xml"); }
    fs::path pasta;
};

TEST_F(ExportacaoNativa, TwoNotesAreWrittenUnderTheirKeysWithTheirStoredXml) {
    NaTela(98980, [&](TF_eDoc_Nativo& t) {
        db::Query* selecao = Selecao(t, {98980, 98981});
        t.verificaSelecaoExportaXml(*selecao);
        t.gerenciaExportacao(*Selecao(t, {98980, 98981}), pasta.string());
    });
    ASSERT_TRUE(fs::exists(Arquivo(0)));
    ASSERT_TRUE(fs::exists(Arquivo(1)));
    EXPECT_NE(rtl::ReadFileBytes(Arquivo(0).string()).find("primeira"), std::string::npos);
    EXPECT_NE(rtl::ReadFileBytes(Arquivo(1).string()).find("segunda"), std::string::npos);
    EXPECT_TRUE(runner.Messages().empty());
}

TEST_F(ExportacaoNativa, ANoteInTypingIsRefusedThroughTheButtonAndNothingIsWritten) {
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 98980");
    NaTela(98980, [&](TF_eDoc_Nativo& t) {
        ui::Application->UserClick(t.btnExporta);
        EXPECT_TRUE(t.btnExporta->Enabled());
    });
    EXPECT_EQ(runner.MessageTexts(),
              std::vector<std::string>{"A(s) nota(s) 701 selecionada(s) não podem ser exportadas! Somente é permitido "
                                       "exportar XML de notas fiscais Autorizadas ou Canceladas! "});
    EXPECT_TRUE(fs::is_empty(pasta));
}

TEST_F(ExportacaoNativa, AStoredManagerErrorStopsTheExportWithTheErrorBox) {
    ExecutaComando("UPDATE KORVA_NFE.NOTA_FISCAL SET ARQUIVO_NFE = :x WHERE ID_NOTA_FISCAL = 98980",
                   {{"x", rtl::Variant(std::string("EXCEPTION|EDFeException|Nota nao encontrada no gerenciador"))}});
    NaTela(98980, [&](TF_eDoc_Nativo& t) {
        t.habilitarBotoes(false, false);
        EXPECT_ANY_THROW(t.gerenciaExportacao(*Selecao(t, {98980, 98981}), pasta.string()));
        EXPECT_TRUE(t.btnExporta->Enabled());
        EXPECT_TRUE(t.btnDocumentos->Enabled());
    });
    ASSERT_EQ(runner.MessageTexts().size(), 1u);
    EXPECT_EQ(runner.MessageTexts()[0].rfind("Problemas ao exportar XML!\r", 0), 0u) << runner.MessageTexts()[0];
    EXPECT_NE(runner.MessageTexts()[0].find("Nota nao encontrada no gerenciador"), std::string::npos);
    EXPECT_FALSE(fs::exists(Arquivo(0)));
    EXPECT_FALSE(fs::exists(Arquivo(1)));  // the rest is not written
}

}  // namespace exportacao_teste
