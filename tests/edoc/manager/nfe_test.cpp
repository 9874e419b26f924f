// The small NF-e steps of the manager screen on the shown screen: the
// processed XML of an answer, the result lines, the database side of the
// NF-e and CT-e cancellations as the server records them, the
// cancellation XML from the manager, the refresh of a sent note in the
// lists and the model lookups.
#include <functional>
#include <string>

#include "frame/forms/U_Campos.h"
#include "platform/rtl/exception.h"
#include "support/chave_acesso.h"
#include "tests/edoc/manager/apoio.h"

using namespace korva;

namespace {

class NFe : public gerenciador_teste::TelaGerenciador {
protected:
    void NaNota(int id, const std::function<void(TF_eDoc&)>& trabalha) {
        TF_eDoc* tela = Tela();
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            trabalha(static_cast<TF_eDoc&>(f));
            f.Close();
        });
        tela->gerenciarNFe(id);
    }
};

}  // namespace

TEST_F(NFe, TheProcessedXmlIsCutOutOfTheAnswerAndTheResultLineTakesItsColour) {
    NotaPropria(9831, "D", 831);
    struct Linha {
        const char* situacao;
        const char* forma;
        const char* texto;
        ui::TColor cor;
    } casos[] = {
        {"D", "NORMAL", "NFe: 123 : Código 539  Rejeicao: duplicidade", ui::clRed},
        {"P", "EPEC", "NFe: 123 : Rejeicao: duplicidade", ui::clGreen},
        {"P", "NORMAL", "NFe: 123 : Código 539  Rejeicao: duplicidade", ui::clRed},
        {"C", "NORMAL", "NFe: 123 : Rejeicao: duplicidade", ui::clGreen},
        {"A", "NORMAL", "NFe: 123 : Rejeicao: duplicidade", ui::clGreen},
        {"X", "NORMAL", "NFe: 123 : Código 539  Rejeicao: duplicidade", ui::clBlack},
    };
    std::string xml, semFim;
    NaNota(9831, [&](TF_eDoc& f) {
        xml = f.extrairXmlProcessado("123456789<nfeProc>…</nfeProc>x");
        semFim = f.extrairXmlProcessado("123456789<nfeProc>");
        for (const Linha& c : casos) {
            SCOPED_TRACE(std::string(c.situacao) + c.forma);
            TRetornoManager r;
            r.situacao = c.situacao;
            r.descricaoFormaEmissao = c.forma;
            r.numero_documento = "123";
            r.codigoRetorno = " 539 ";
            r.descricaoRetorno = "Rejeicao: duplicidade";
            f.exibirRetornoNFe(r, "NFe");
            const auto& ultima = f.RichProgresso->Lines(f.RichProgresso->Count() - 1);
            EXPECT_EQ(ultima.Text, c.texto);
            EXPECT_EQ(ultima.Color, c.cor);
        }
    });
    EXPECT_EQ(xml, "<nfeProc>…</nfeProc>");
    EXPECT_EQ(semFim, "<nfeProc>");
}

TEST_F(NFe, ACancellationWithoutAnyJustificationSendsTheTypingErrorText) {
    NotaPropria(9841, "A", 841);
    NotaPropria(9842, "A", 842);
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET JUSTIFICATIVA_CANCELAMENTO = 'Pedido cancelado pelo cliente'"
            " WHERE ID_NOTA_FISCAL = 9842");
    NaNota(9841, [&](TF_eDoc& f) {
        f.selecionarNFe();
        f.cancelarNFeBanco(9841, rtl::EncodeDate(2026, 12, 17));
        f.vJustificativaCancelamento.clear();
        // The selection has neither receipt nor destination order; the dialog kept some.
        f.vIdRecepcaoFisica = 55;
        f.vSequencialPedidoDestino = 0;
        f.cancelarNFeBanco(9842, rtl::EncodeDate(2026, 12, 17));
        f.vJustificativaCancelamento.clear();
        // With several documents read by the reader the selection's (none) stands.
        f.vVariosDocumentosComLeitor = true;
        f.cancelarNFeBanco(9842, rtl::EncodeDate(2026, 12, 17));
    });
    EXPECT_EQ(Valor("SELECT JUSTIFICATIVA || '|' || NVL(TO_CHAR(ID_RECEPCAO_FISICA), 'null') || '|' ||"
                    " NVL(TO_CHAR(SEQUENCIA_PEDIDO_DESTINO), 'null') || '|' || REIMPRIME_NOTA || '|' ||"
                    " TO_CHAR(DATA_CANCELAMENTO, 'dd/mm/yyyy') FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO"
                    " WHERE ID_NOTA_FISCAL = 9841"),
              "Erro na Digitação da Nota Fiscal|null|null|0|17/12/2026");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO WHERE ID_NOTA_FISCAL = 9842"
                    " AND JUSTIFICATIVA = 'Pedido cancelado pelo cliente' AND ID_RECEPCAO_FISICA = 55"),
              "1");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO WHERE ID_NOTA_FISCAL = 9842"
                    " AND JUSTIFICATIVA = 'Pedido cancelado pelo cliente' AND ID_RECEPCAO_FISICA = 0"),
              "1");
    EXPECT_EQ(Valor("SELECT USUARIO FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO WHERE ID_NOTA_FISCAL = 9841"), "DEMO");
}

TEST_F(NFe, TheCTeCancellationStepSendsTheTypingErrorTextAndAServerRefusalComesBackAsItIs) {
    NotaPropria(9851, "A", 851);
    Executa("INSERT INTO KORVA_FIS.CTE (ID_CTE, NUMERO_DOCUMENTO, SITUACAO) VALUES (98510, 851, 'A')");
    std::string justificativa, erro;
    NaNota(9851, [&](TF_eDoc& f) {
        f.cancelarCTeBanco(98510, "17/12/2026 10:00:00");
        justificativa = f.vJustificativaCancelamento;
        try {
            f.cancelarCTeBanco(98599, "17/12/2026 10:00:00");
        } catch (const rtl::Exception& e) {
            erro = e.what();
        }
    });
    EXPECT_EQ(justificativa, "Erro na Digitação da Nota Fiscal");
    EXPECT_EQ(Valor("SELECT DATA_CANCELAMENTO || '|' || TIPO FROM KORVA_FIS.CTE_CANCELAMENTO WHERE ID_CTE = 98510"),
              "17/12/2026 10:00:00|C");
    EXPECT_NE(erro.find("CTe 98599 não encontrado."), std::string::npos) << erro;
}

TEST_F(NFe, TheCancellationXmlComesFromTheManagerAndAnErrorLeavesItEmpty) {
    NotaPropria(9861, "C", 861);
    gerenciador.Responde("nfe/consulta", "123456789<procCancNFe><x/></procCancNFe>resto");
    std::string xml, falha = "?";
    NaNota(9861, [&](TF_eDoc& f) {
        xml = f.obterXmlCancelamentoNFe("41261112345678000195550010000008611000000010");
        gerenciador.Responde("nfe/consulta", "EXCEPTION|EspdManNFeException|falhou");
        falha = f.obterXmlCancelamentoNFe("41261112345678000195550010000008611000000010");
    });
    EXPECT_EQ(xml, "<procCancNFe><x/></procCancNFe>");
    EXPECT_EQ(falha, "");
    const auto pedidos = gerenciador.Pedidos("nfe/consulta");
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].Target, "/ManagerAPIWeb/nfe/consulta?limite=1&Campos=xmlcancdestinatario&Visao=TspdNFe&Filtro="
                                 "chave=41261112345678000195550010000008611000000010");
}

TEST_F(NFe, ASentNoteShowsItsNumberSeriesAndKeyAndTheModelLookupsDefault) {
    NotaPropria(9871, "D", 871);
    Executa("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO_MODELO_DOCUMENTO) VALUES (9871, '65')");
    Executa("INSERT INTO KORVA_PDV.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO) VALUES (1, '59')");
    Executa("INSERT INTO KORVA_PDV.CUPOM (ID_CUPOM, ID_MODELO_DOCUMENTO_EFD) VALUES (7, 1)");
    std::string numero, chave, lista, modelo, modelo65, cupom, semCupom;
    int tipo = -1;
    NaNota(9871, [&](TF_eDoc& f) {
        modelo = f.modeloDocumentoNFe(9871);
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET NUMERO_DOCUMENTO = 1871, SERIE = '2',"
                " CHAVE_ACESSO = '41261112345678000195550020000018711000000019', ID_MODELO_DOCUMENTO_EFD = 9871"
                " WHERE ID_NOTA_FISCAL = 9871");
        db::Query* sel = f.selecionarNFe();
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET NUMERO_DOCUMENTO = 1872 WHERE ID_NOTA_FISCAL = 9871");
        f.atualizarNumeroNFe(*sel);
        numero = Texto(sel->FieldByName("NUMERO_DOCUMENTO")) + "/" + Texto(sel->FieldByName("SERIE"));
        chave = Texto(sel->FieldByName("CHAVE_ACESSO"));
        lista = Texto(f.Q_NFe->FieldByName("NUMERO_DOCUMENTO"));
        modelo65 = f.modeloDocumentoNFe(9871);
        cupom = f.modeloDocumentoCupom(7);
        semCupom = f.modeloDocumentoCupom(8);
        tipo = f.tipoDocumentoNFe(9871);
    });
    EXPECT_EQ(numero, "1872/2");
    // The key follows the new number, with the note's state, issue month, CNPJ, model, series and code.
    EXPECT_EQ(chave, teste::ChaveComDigito("42" +
                                           Valor("SELECT TO_CHAR(DATA_EMISSAO, 'YYMM') FROM KORVA_NFE.NOTA_FISCAL"
                                                 " WHERE ID_NOTA_FISCAL = 9871") +
                                           "12345678000195" "65" "002" "000001872" "1" "00000001"));
    EXPECT_EQ(lista, "1872");
    EXPECT_EQ(modelo, "55");
    EXPECT_EQ(modelo65, "65");
    EXPECT_EQ(cupom, "59");
    EXPECT_EQ(semCupom, "");
    EXPECT_EQ(tipo, 0);
}
