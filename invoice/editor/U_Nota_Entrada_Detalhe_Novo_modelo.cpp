// The fiscal document model of the invoice and what follows from it: the
// transport tab of the CT-e models (with the carrier taken from the party of
// a CT-e), the energy tab of the utility bills, the access-key field and its
// check, and the series in the model's number format.
#include <string>

#include "frame/U_KORVA.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo_campos.h"
#include "frame/U_Consultas.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo_sql.h"
#include "platform/db/database.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

using namespace campos_editor;

namespace {

bool ModeloTransporte(const std::string& modelo) { return modelo == "57" || modelo == "63" || modelo == "67"; }

}  // namespace

void TF_Nota_Entrada_Detalhe_Novo::LigaModelo() {
    DBEdtModelo->OnEnter = [this](ui::Component*) { textoEntrada_[DBEdtModelo] = DBEdtModelo->Text(); };
    DBEdtModelo->OnExit = [this](ui::Component* s) { DBEdtModeloDocumentoExit(s); };
    DBEdtSerie->OnExit = [this](ui::Component* s) { DBEdit3Exit(s); };
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdtModeloDocumentoExit(ui::Component*) {
    if (!Editando()) return;
    db::Dataset& n = *MainTable;
    const std::string modelo = rtl::Trim(n.FieldByName("CODIGO_MODELO_DOCUMENTO").AsString());
    if (!modelo.empty()) {
        auto m = ConsultaAberta(
            "SELECT /*PRG #1754*/ DESCRICAO, ID_MODELO_DOCUMENTO_EFD FROM KORVA_FIS.MODELO_DOCUMENTO_EFD"
            " WHERE CODIGO_MODELO_DOCUMENTO = :codigo",
            {{"codigo", rtl::Variant(modelo)}});
        if (m->IsEmpty()) {
            n.FieldByName("DESCRICAO_MODELO_DOCUMENTO").Clear();
            n.FieldByName("ID_MODELO_DOCUMENTO_EFD").Clear();
            Recusa(DBEdtModelo, "Modelo do Documento inválido ou não cadastrado!", ui::MsgDlgType::mtWarning);
        }
        n.FieldByName("DESCRICAO_MODELO_DOCUMENTO").SetValue(m->FieldByName("DESCRICAO").Value());
        n.FieldByName("ID_MODELO_DOCUMENTO_EFD").SetValue(m->FieldByName("ID_MODELO_DOCUMENTO_EFD").Value());
        AtualizaAbaEnergia();
        if (modelo != v_codigo_modelo_documento_old) {
            if (!ModeloTransporte(modelo) && NFeEstorno != 1) {
                tbsTransporte->TabVisible = false;
                if (ModeloTransporte(v_codigo_modelo_documento_old))
                    for (const char* c : {"TIPO_FRETE", "CODIGO_MODALIDADE_TRANSPORTE", "DESCRICAO_MODALIDADE_TRANSP"})
                        n.FieldByName(c).Clear();
            } else {
                tbsTransporte->TabVisible = true;
                AtualizaAbaTransporte();
            }
            exibePageControlInferior();
        }
        AtualizaTransportadoraCTe();
        v_codigo_modelo_documento_old = modelo;
    } else {
        n.FieldByName("DESCRICAO_MODELO_DOCUMENTO").Clear();
        n.FieldByName("ID_MODELO_DOCUMENTO_EFD").Clear();
    }
    ExibeChaveAcesso();
    ConfiguraConsultaChaveAcesso();
    if (pnConsultaChaveAcesso->Visible()) {
        v_ChaveAcessoNfe.clear();
        ErroChaveAcessoSefaz = "N";
        DBEdit_ChaveAcessoNFeExit(DBEdtChaveAcesso);
    }
    if (modelo != "55") ErroChaveAcessoSefaz = "N";
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit3Exit(ui::Component*) {
    if (!Editando()) return;
    db::Dataset& n = *MainTable;
    const std::string serie = rtl::Trim(n.FieldByName("SERIE").AsString());
    const rtl::Variant formato =
        BuscaValorCampo("KORVA_FIS.MODELO_DOCUMENTO_EFD", "FORMATO_SERIE", "CODIGO_MODELO_DOCUMENTO", "",
                        n.FieldByName("CODIGO_MODELO_DOCUMENTO").Value());
    if (Vazio(formato) || serie.empty()) return;
    // A series of letters is the supplier's own and stays as typed.
    if (!rtl::IsDigits(serie)) return;
    auto f = ConsultaAberta(
        "SELECT LTRIM(TO_CHAR(TO_NUMBER(" + serie +
            "), EF.FORMATO_SERIE)) SERIE_FORMATADA FROM KORVA_FIS.MODELO_DOCUMENTO_EFD EF"
            " WHERE EF.CODIGO_MODELO_DOCUMENTO = :codigo",
        {{"codigo", n.FieldByName("CODIGO_MODELO_DOCUMENTO").Value()}});
    if (f->IsEmpty()) return;
    const std::string formatada = f->FieldByName("SERIE_FORMATADA").AsString();
    n.FieldByName("SERIE").SetAsString(formatada);
    DBEdtSerie->Text = formatada;
}

void TF_Nota_Entrada_Detalhe_Novo::AtualizaTransportadoraCTe() {
    db::Dataset& n = *MainTable;
    if (n.FieldByName("CODIGO_MODELO_DOCUMENTO").AsString() != "57" || !tbsTransporte->TabVisible()) return;
    if (n.FieldByName("CODIGO_FORNECEDOR").AsFloat() == v_codigo_fornecedor_old &&
        n.FieldByName("CODIGO_CLIENTE").AsFloat() == v_codigo_cliente_old)
        return;
    const rtl::Variant parte = n.FieldByName("CODIGO_CLIENTE").IsNull() ? n.FieldByName("CODIGO_FORNECEDOR").Value()
                                                                         : n.FieldByName("CODIGO_CLIENTE").Value();
    db::Field& transportadora = n.FieldByName("SEQUENCIAL_TRANSPORTADORA");
    if (parte.IsNullOrEmpty() || parte.AsFloat() <= 0) {
        if (Inserindo() && !transportadora.IsNull()) {
            transportadora.Clear();
            n.FieldByName("RAZAO_SOCIAL").Clear();
        }
        return;
    }
    auto t = ConsultaAberta(
        "SELECT /*PRG #1754*/ T.SEQUENCIAL_TRANSPORTADORA FROM KORVA_VEN.TRANSPORTADORA T"
        " INNER JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = T.ID_ENTIDADE WHERE T.ID_ENTIDADE = :parte",
        {{"parte", parte}});
    if (!t->IsEmpty()) {
        const rtl::Variant achada = t->FieldByName("SEQUENCIAL_TRANSPORTADORA").Value();
        const bool outra = transportadora.IsNull() || transportadora.AsFloat() != achada.AsFloat();
        if (outra) {
            if (!Inserindo() && !transportadora.IsNull()) {
                if (ui::MessageDlg("Deseja alterar a Transportadora da aba de Transporte ?",
                                   ui::MsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes)
                    transportadora.SetValue(achada);
            } else {
                transportadora.SetValue(achada);
            }
        }
    } else {
        transportadora.Clear();
    }
    DBEdit13Exit(DBEdit13);
}

}  // namespace korva
