// The invoice editor's related documents: the rows the referenced-documents
// dialog edits, their keys and defaults on insert and the check before they
// are stored, by the dialog's active tab.
#include <memory>
#include <string>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/editor/dialogs/U_Nota_entrada_Detalhe_Documento_Referenciados_Novo.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grids.h"
#include "platform/ui/menus.h"

namespace korva {

namespace {

// The dialog on screen while a row is added or changed; the check before posting reads it.
TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo* dialogoDocumentos = nullptr;

bool Vazio(db::Dataset& d, const char* c) { return d.FieldByName(c).IsNull() || d.FieldByName(c).AsFloat() == 0; }

// The freight invoices other than `nota`, neither cancelled nor denied, that relate an exit invoice.
constexpr const char* kOutroFrete =
    "  FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS D"
    "  JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = D.SEQUENCIAL_NOTA_ENTRADA"
    "  JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA CT ON CT.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA"
    " WHERE D.TIPO = 'S' AND NVL(CT.FRETE, 0) = 1 AND D.SEQUENCIAL_NOTA_ENTRADA <> :nota"
    "   AND NVL(N.SITUACAO, 'A') NOT IN ('C', 'R')";

void MostraColuna(ui::DBGrid& grade, const char* campo, bool visivel) {
    for (int i = 0; i < grade.ColumnCount(); ++i)
        if (ui::Column* c = grade.Columns(i); c->FieldName == campo) c->Visible = visivel;
}

}  // namespace

// An exit invoice carried by one freight invoice is not referenced by another.
void TF_Nota_Entrada_Detalhe_Novo::VerificaNotaSaidaOutroFrete(const rtl::Variant& notaSaida) {
    if (!NotaDeFrete()) return;
    db::Query q("Data_Base");
    q.SQL.Add(std::string("SELECT /*PRG #1754*/ N.ESPECIE, N.NOTA_ENTRADA, N.SERIE, N.DATA_ENTRADA") + kOutroFrete +
              " AND D.NOTA_SAIDA_RELACIONADA = :nota_saida");
    q.ParamByName("nota_saida").Value = notaSaida;
    q.ParamByName("nota").SetAsFloat(Chave());
    q.Open();
    if (q.IsEmpty()) return;
    Recusa("Não é permitido referenciar esta nota de saída neste documento de frete pois ela está sendo referenciada "
               "no documento " +
               q.FieldByName("ESPECIE").AsString() + "-" + q.FieldByName("NOTA_ENTRADA").AsString() + "-" +
               q.FieldByName("SERIE").AsString() + " do dia " +
               rtl::FormatDateTime("dd/mm/yyyy", q.FieldByName("DATA_ENTRADA").AsDateTime()) + "!",
           ui::MsgDlgType::mtInformation);
}

// The category's freight flag, read at its exit, or the one the invoice stored.
bool TF_Nota_Entrada_Detalhe_Novo::NotaDeFrete() {
    return vNF_Frete == 1 || MainTable->FieldByName("EH_FRETE").AsInteger() == 1;
}

// One related row (kind "S") per exit invoice of the list, or of the lists
// it is the master of, that is neither cancelled nor related to this
// invoice yet, nor, for a freight invoice, to another freight invoice. The
// count inserted.
int TF_Nota_Entrada_Detalhe_Novo::InsereNotasRomaneio(const std::string& romaneio) {
    const std::string outroFrete =
        NotaDeFrete() ? std::string("\n   AND NOT EXISTS (SELECT 1") + kOutroFrete +
                            " AND D.NOTA_SAIDA_RELACIONADA = S.SEQUENCIAL_NOTA_SAIDA)"
                      : std::string();
    return static_cast<int>(korva::ExecutaComando(
        "INSERT /*PRG #1754*/ INTO KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS,\n"
        "       SEQUENCIAL_NOTA_ENTRADA, TIPO, SEQUENCIAL_ROMANEIO, NOTA_SAIDA_RELACIONADA, NOTA_ENTRADA_RELACIONADA,\n"
        "       NUMERO_DOCUMENTO, SERIE, ESPECIE, CHAVE_ACESSO, CLIENTE_FORNECEDOR, VALOR_RATEIO)\n"
        // A sub-list whose load was transferred is recorded under its master list.
        "SELECT KORVA_MAT.SQ_NOTA_ENTRADA_DOCUMENTOS.NEXTVAL, :nota, 'S',\n"
        "       CASE WHEN RS.SEQUENCIAL_ROMANEIO_MESTRE IS NOT NULL AND NVL(RS.TRANSBORDO_CARGA, 0) = 1\n"
        "            THEN RS.SEQUENCIAL_ROMANEIO_MESTRE ELSE S.SEQUENCIAL_ROMANEIO END,\n"
        "       S.SEQUENCIAL_NOTA_SAIDA, 0, S.NOTA_SAIDA, S.SERIE, S.ESPECIE, NF.CHAVE_ACESSO,\n"
        "       NVL(F.RAZAO_SOCIAL, C.NOME), 0\n"
        "  FROM KORVA_MAT.NOTA_SAIDA S\n"
        "  LEFT JOIN KORVA_VEN.ROMANEIO RS ON RS.SEQUENCIAL_ROMANEIO = S.SEQUENCIAL_ROMANEIO\n"
        "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = S.CODIGO_FORNECEDOR\n"
        "  LEFT JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = S.CODIGO_CLIENTE\n"
        "  LEFT JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = S.ID_NOTA_FISCAL\n"
        " WHERE NVL(S.SITUACAO, 'A') NOT IN ('R', 'C')\n"
        "   AND S.SEQUENCIAL_ROMANEIO IN (SELECT R.SEQUENCIAL_ROMANEIO FROM KORVA_VEN.ROMANEIO R\n"
        "        WHERE R.SEQUENCIAL_ROMANEIO = :romaneio OR R.SEQUENCIAL_ROMANEIO_MESTRE = :romaneio)\n"
        "   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS D\n"
        "       WHERE D.SEQUENCIAL_NOTA_ENTRADA = :nota AND D.NOTA_SAIDA_RELACIONADA = S.SEQUENCIAL_NOTA_SAIDA)" +
            outroFrete,
        {{"nota", Chave()}, {"romaneio", rtl::StrToFloatDef(rtl::Trim(romaneio), 0)}}));
}

void TF_Nota_Entrada_Detalhe_Novo::LigaDocumentos() {
    dbcomboTipo->OnCloseUp = [this](ui::Component* s) { dbcomboTipoCloseUp(s); };
    checkRateioManual->OnClick = [this](ui::Component* s) { checkRateioManualClick(s); };
    b_addDocumentosRelacionados->OnClick = [this](ui::Component* s) { b_addDocumentosRelacionadosClick(s); };
    B_modificaRef->OnClick = [this](ui::Component* s) { B_modificaRefClick(s); };
    b_excluiRef->OnClick = [this](ui::Component* s) { b_excluiRefClick(s); };
    GrDocumentosRelacionados->OnDblClick = [this](ui::Component* s) { B_modificaRefClick(s); };
    // The grid's menu runs the buttons (each refuses while its button is disabled).
    PopupMenu13 = new ui::PopupMenu(this);
    PopupMenu13->Name = "PopupMenu13";
    PopupMenu13->AddItem("AdicionaDocumento1", "Adiciona", ui::TextToShortCut("Ins"),
                         [this](ui::Component* s) { b_addDocumentosRelacionadosClick(s); });
    PopupMenu13->AddItem("ModificaDocumento1", "Modifica", ui::TextToShortCut("Alt+Enter"),
                         [this](ui::Component* s) { B_modificaRefClick(s); });
    PopupMenu13->AddItem("ExcluiDocumento1", "Exclui", ui::TextToShortCut("Ctrl+Del"),
                         [this](ui::Component* s) { b_excluiRefClick(s); });
    GrDocumentosRelacionados->PopupMenu = PopupMenu13;
    q_DocumentosRelacionados->OnNewRecord = [this](db::Dataset& d) {
        d.FieldByName("ID_NOTA_ENTRADA_DOCUMENTOS")
            .SetAsFloat(ProximoSequencial("KORVA_MAT.SQ_NOTA_ENTRADA_DOCUMENTOS"));
        d.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(Chave());
        // Manual apportionment proposes what is not apportioned yet.
        if (MainTable->FieldByName("RATEIO_MANUAL").AsInteger() == 1)
            d.FieldByName("VALOR_RATEIO").SetAsFloat(retornaValorPendenteRel());
        if (MainTable->FieldByName("TIPO_DOCUMENTOS_RELACIONADOS").AsString() != "NP") return;
        d.FieldByName("ESPECIE").SetAsString("NFP");
        // The invoice's producer and property, when it names both.
        const bool produtor = !MainTable->FieldByName("CODIGO_FORNECEDOR").IsNull() &&
                              !MainTable->FieldByName("ID_PROPRIEDADE_RURAL").IsNull();
        d.FieldByName("CODIGO_ENTIDADE").SetValue(produtor ? MainTable->FieldByName("CODIGO_FORNECEDOR").Value() : rtl::Null());
        d.FieldByName("CLIENTE_FORNECEDOR")
            .SetValue(produtor ? MainTable->FieldByName("RAZAO_SOCIAL_FORNECEDOR").Value() : rtl::Null());
        d.FieldByName("NP_ID_PROPRIEDADE_RURAL")
            .SetValue(produtor ? MainTable->FieldByName("ID_PROPRIEDADE_RURAL").Value() : rtl::Null());
        if (db::Field* desc = d.FindField("DESC_PROPRIEDADE_RURAL"))
            desc->SetValue(produtor ? MainTable->FieldByName("DESC_PROPRIEDADE_RURAL").Value() : rtl::Null());
        d.FieldByName("DATA_EMISSAO").SetValue(MainTable->FieldByName("DATA_EMISSAO").Value());
        d.FieldByName("TIPO").SetAsString("P");
        d.FieldByName("NP_MODELO_DOCUMENTO_FISCAL").SetAsInteger(4);
    };
    q_DocumentosRelacionados->BeforePost = [this](db::Dataset& d) { q_DocumentosRelacionadosBeforePost(d); };
    q_DocumentosRelacionados->AfterOpen = [this](db::Dataset& d) {
        for (const char* c : {"VALOR_TOTAL", "VALOR_FRETE", "VALOR_FRETE_DOCUMENTO", "VALOR_RATEIO"})
            if (db::Field* f = d.FindField(c)) f->DisplayFormat = "0.00";
        if (db::Field* f = d.FindField("CHAVE_ACESSO")) f->EditMask = "99-9999-99.999.999/9999-99-99-999-999999999-999999999-9;0;_";
        ColunaValorFrete();
    };
}

void TF_Nota_Entrada_Detalhe_Novo::q_DocumentosRelacionadosBeforePost(db::Dataset& d) {
    d.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(Chave());
    if (!d.FieldByName("SEQUENCIAL_ROMANEIO").IsNull() && d.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat() == 0)
        d.FieldByName("SEQUENCIAL_ROMANEIO").Clear();
    TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo* f = dialogoDocumentos;
    if (!f) return;
    ui::TabSheet* aba = f->pc_Notas->ActivePage();
    if (aba == f->TabCTe) {
        if (rtl::Trim(f->edtNumeroCTe->Text()).empty())
            Recusa("Operação não permitida! CTe não informado!", ui::MsgDlgType::mtInformation);
        d.FieldByName("TIPO").SetAsString("C");
    } else if (aba == f->ts_nota_entrada) {
        if (f->nota_entrada_relacionada.IsNullOrEmpty() && rtl::Trim(f->edt_numero_nota_ne->Text()).empty())
            Recusa("Operação não permitida! Uma nota de entrada deve ser informada!", ui::MsgDlgType::mtInformation);
        // Typed, not picked: found by number, series, species and partner, or told why not.
        if (f->nota_entrada_relacionada.IsNullOrEmpty()) {
            const double chave = sequencial_nota(tn_Entrada);
            if (chave == -1) rtl::Abort();
            f->nota_entrada_relacionada = rtl::Variant(chave);
        }
        const bool nova = d.State() == db::dsInsert;
        if (nova && !verificaNotaRelacionada(f->nota_entrada_relacionada, false)) rtl::Abort();
        d.FieldByName("TIPO").SetAsString("E");
        // A changed row keeps the invoice it relates.
        if (nova || Vazio(d, "NOTA_ENTRADA_RELACIONADA"))
            d.FieldByName("NOTA_ENTRADA_RELACIONADA").SetValue(f->nota_entrada_relacionada);
        d.FieldByName("NOTA_SAIDA_RELACIONADA").SetAsInteger(0);
    } else if (aba == f->ts_nota_saida) {
        if (rtl::Trim(f->edt_romaneio_ns->Text()).empty() && rtl::Trim(f->edt_numero_nota_ns->Text()).empty())
            Recusa("Operação não permitida! Um romaneio ou uma nota de saída deve ser informada!",
                   ui::MsgDlgType::mtInformation);
        if (rtl::Trim(f->edt_numero_nota_ns->Text()).empty()) {
            // A shipping list alone relates every exit invoice of it still free;
            // the list's own row carries no exit invoice and goes at the dialog's save.
            VerificaNumeroRomaneio(f->edt_romaneio_ns->Text());
            if (InsereNotasRomaneio(f->edt_romaneio_ns->Text()) == 0)
                Recusa("Não existem notas disponíveis para o romaneio informado!", ui::MsgDlgType::mtInformation);
            d.FieldByName("TIPO").SetAsString("S");
        } else {
            if (f->nota_saida_relacionada.IsNullOrEmpty()) {
                const double chave = sequencial_nota(tn_Saida);
                if (chave == -1) rtl::Abort();
                f->nota_saida_relacionada = rtl::Variant(chave);
            }
            if (d.State() == db::dsInsert && !verificaNotaRelacionada(f->nota_saida_relacionada, true)) rtl::Abort();
            VerificaNotaSaidaOutroFrete(f->nota_saida_relacionada);
            d.FieldByName("TIPO").SetAsString("S");
            d.FieldByName("NOTA_SAIDA_RELACIONADA").SetValue(f->nota_saida_relacionada);
            d.FieldByName("NOTA_ENTRADA_RELACIONADA").SetAsInteger(0);
        }
    } else if (!Vazio(d, "ID_NOTA_FISCAL_PRODUTOR")) {
        d.FieldByName("TIPO").SetAsString("R");
        d.FieldByName("NOTA_ENTRADA_RELACIONADA").SetAsInteger(0);
        d.FieldByName("NOTA_SAIDA_RELACIONADA").SetAsInteger(0);
    }
    if (MainTable->FieldByName("RATEIO_MANUAL").AsInteger() == 1 && Vazio(d, "VALOR_RATEIO"))
        Recusa(
            "Atenção! Quando a opção Rateio Manual estiver selecionada para os documentos referenciados é obrigatório "
            "preencher o Valor de Rateio!",
            ui::MsgDlgType::mtInformation);
    if (MainTable->FieldByName("RATEIO_MANUAL").AsInteger() == 1) validaValorRateioDocRel(d);
    if (MainTable->FieldByName("TIPO_DOCUMENTOS_RELACIONADOS").AsString() != "NP") {
        d.FieldByName("NP_ID_PROPRIEDADE_RURAL").Clear();
        d.FieldByName("NP_MODELO_DOCUMENTO_FISCAL").Clear();
    } else if (aba == f->TabNP) {
        ValidaNotaProdutorDigitada(d, d.FieldByName("DATA_EMISSAO").IsNull() ? 0 : d.FieldByName("DATA_EMISSAO").AsDateTime());
    }
}

namespace {

// A new dialog for one add or change (the check before posting reads it),
// released afterwards, also when an error passes; then the list reopened and
// the kind and the manual apportionment locked while rows exist.
void AbreDocumento(TF_Nota_Entrada_Detalhe_Novo& e,
                   void (TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::*abre)(db::Query*&)) {
    auto* dialogo = new TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo(nullptr, &e);
    dialogoDocumentos = dialogo;
    rtl::ScopeExit solta([dialogo] {
        dialogoDocumentos = nullptr;
        dialogo->Free();
    });
    (dialogo->*abre)(e.q_DocumentosRelacionados);
}

}  // namespace

void TF_Nota_Entrada_Detalhe_Novo::TravaTipoDocumentos() {
    ReabreComChave(q_DocumentosRelacionados);
    const bool temLinhas = !q_DocumentosRelacionados->IsEmpty();
    dbcomboTipo->Enabled = !temLinhas;
    checkRateioManual->Enabled = !temLinhas;
}

void TF_Nota_Entrada_Detalhe_Novo::b_addDocumentosRelacionadosClick(ui::Component*) {
    if (!b_addDocumentosRelacionados->Enabled()) return;
    GravaCabecalhoLista();
    ReabreComChave(q_DocumentosRelacionados);
    AbreDocumento(*this, &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::NovoRegistro);
    TravaTipoDocumentos();
}

void TF_Nota_Entrada_Detalhe_Novo::B_modificaRefClick(ui::Component*) {
    if (!B_modificaRef->Enabled() || !q_DocumentosRelacionados->Active() || q_DocumentosRelacionados->IsEmpty())
        return;
    // A document an imported XML named but the store does not hold is deleted and typed again.
    const db::DataSetState estado = MainTable->State();
    if (q_DocumentosRelacionados->FieldByName("TIPO").AsString() == "I" &&
        (estado == db::dsEdit || estado == db::dsInsert))
        Recusa("Operação Não Permitida! Não é possível alterar este registro pois não foi encontrado no sistema após a "
               "importação!Por favor, exclua e lance-o novamente!",
               ui::MsgDlgType::mtWarning);
    GravaCabecalhoLista();
    AbreDocumento(*this, &TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::AlteraRegistro);
    TravaTipoDocumentos();
}

void TF_Nota_Entrada_Detalhe_Novo::b_excluiRefClick(ui::Component*) {
    if (!b_excluiRef->Enabled() || !q_DocumentosRelacionados->Active() || q_DocumentosRelacionados->IsEmpty()) return;
    if (ui::MessageDlg("Confirma exclusão do registro?", ui::MsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    auto* dialogo = new TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo(nullptr, this);
    rtl::ScopeExit solta([dialogo] { dialogo->Free(); });
    dialogo->ExcluiRegistro(q_DocumentosRelacionados, false, ui::mrYes);
    TravaTipoDocumentos();
}

void TF_Nota_Entrada_Detalhe_Novo::dbcomboTipoCloseUp(ui::Component*) {
    const bool entrada = MainTable->FieldByName("TIPO_DOCUMENTOS_RELACIONADOS").AsString() == "NE";
    checkRateioManual->Visible = entrada;
    checkRateioManual->Enabled = entrada;
    if (!entrada && MainTable->FieldByName("RATEIO_MANUAL").AsInteger() != 0) {
        if (MainTable->State() == db::dsBrowse) MainTable->Edit();
        MainTable->FieldByName("RATEIO_MANUAL").SetAsInteger(0);
    }
    checkRateioManualClick(checkRateioManual);
    ColunaValorFrete();
}

// The freight of the exit invoices a freight invoice pays for, where the
// company settles its orders' freight through those invoices.
void TF_Nota_Entrada_Detalhe_Novo::ColunaValorFrete() {
    if (!GrDocumentosRelacionados) return;
    const bool visivel =
        MainTable && MainTable->Active() && MainTable->FieldByName("TIPO_DOCUMENTOS_RELACIONADOS").AsString() == "NS" &&
        MainTable->FieldByName("EH_FRETE").AsInteger() == 1 &&
        Inteiro(ValorConsulta("SELECT /*PRG #1754*/ NVL(FECHAMENTO_FRETE_FATURAMENTO, 0) FROM KORVA_VEN.PARAMETROS"
                              " WHERE CODIGO_EMPRESA = :empresa",
                              {{"empresa", MainTable->FieldByName("CODIGO_EMPRESA").Value()}})) == 1;
    MostraColuna(*GrDocumentosRelacionados, "VALOR_FRETE_DOCUMENTO", visivel);
}

void TF_Nota_Entrada_Detalhe_Novo::checkRateioManualClick(ui::Component*) {
    MostraColuna(*GrDocumentosRelacionados, "VALOR_RATEIO", MainTable->FieldByName("RATEIO_MANUAL").AsInteger() == 1);
}

}  // namespace korva
