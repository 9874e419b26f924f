// The observations, NFS-e key and number check dialogs shown by the Qt
// renderer and saved as PNG files for a person to look at, each with what a
// clerk would have typed.
#include <gtest/gtest.h>

#include <memory>

#include "edoc/common/U_eDocObservacao.h"
#include "edoc/common/U_eDocSetaChaveNFSe.h"
#include "edoc/common/U_eDocValidaNumeroNota.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/qt/qt.h"
#include "support/loja.h"
#include "support/telas_qt.h"

using namespace korva;

namespace {

class TelasDialogos : public ::testing::Test {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_edoc_common_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
};

}  // namespace

TEST_F(TelasDialogos, ObservationsKeyAndNumberCheck) {
    auto conn = teste::LojaVazia();
    db::Database base("Data_Base", "ORACLE");
    base.Adopt(conn.get());
    conn->Prepare("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, ID_NOTA_FISCAL, OBSERVACOES_ADICIONAIS)"
                  " VALUES (1, 501, 'Mercadoria entregue na câmara fria 2.\r\nLote 4471 - validade 30/06/2025')")
        ->Execute();
    db::Query observacao("Data_Base");
    observacao.SQL.SetText("SELECT 'ne' TIPO, OBSERVACOES_ADICIONAIS OBSERVACOES, ID_NOTA_FISCAL ID"
                           " FROM KORVA_MAT.NOTA_ENTRADA WHERE ID_NOTA_FISCAL = 501");
    observacao.Open();
    db::DataSource fonte(&observacao);
    {
        TF_eDocObservacao d(nullptr);
        d.prc_set_dsObservacoes(&fonte);
        d.prc_set_situacaoDocumento("A");
        d.prc_set_tipoObservacao("ne");
        teste::SalvaTela(d, "edoc_observacoes.png");
    }
    {
        TF_eDocSetaChaveNFSe d(nullptr);
        d.edNFSe->Text = "321";
        d.edChave->Text = "ABCD-XYZW";
        teste::SalvaTela(d, "edoc_chave_nfse.png");
    }
    {
        TF_eDocValidaNumeroNota d(nullptr);
        d.v_numero_nota = 10;
        d.Edit1->Text = "10";
        teste::SalvaTela(d, "edoc_valida_numero_nota.png");
    }
}
