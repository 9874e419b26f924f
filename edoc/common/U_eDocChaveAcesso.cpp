#include "edoc/common/U_eDocChaveAcesso.h"

#include "frame/U_Consultas.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "platform/db/dataset.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"

namespace korva {

ui::PopupMenu* MenuChaveAcesso(ui::Component* dono, const std::string& nome, const std::string& nomeItem,
                               ui::MenuItem*& item) {
    auto* menu = desenho::Cria<ui::PopupMenu>(dono, nullptr, nome);
    item = menu->AddItem(nomeItem, "Copiar Chave Acesso");
    return menu;
}

ui::DBText* TextoChaveAcesso(ui::Component* dono, ui::Control* pai, const std::string& nome, db::DataSource* fonte,
                             const std::string& campo, int l, int t, int w, ui::PopupMenu* menu) {
    ui::DBText* texto = desenho::Texto(dono, pai, nome, fonte, campo, l, t, w);
    texto->Font.Color = ui::clNavy;
    texto->Cursor = ui::crHandPoint;
    texto->Hint = "Clique para copiar a chave de acesso";
    texto->PopupMenu = menu;
    return texto;
}

void copiarChaveAcesso(const ui::PopupMenu& menu) {
    const db::Field* campo = nullptr;
    if (const auto* texto = dynamic_cast<const ui::DBText*>(menu.PopupComponent))
        campo = texto->Field();
    else if (const auto* edicao = dynamic_cast<const ui::DBEdit*>(menu.PopupComponent))
        campo = edicao->Field();
    if (!campo || !ComLinha(campo->DataSet())) return;
    ui::Clipboard().SetAsText(TextoAparado(campo));
}

std::string atualizarChaveAcesso(const std::string& documento, double id) {
    ExecutaComando("BEGIN KORVA.PKG_CHAVE_ACESSO.ATUALIZAR_CHAVE(:DOCUMENTO, :ID); END;",
                   {{"DOCUMENTO", rtl::Variant(documento)}, {"ID", rtl::Variant(id)}});
    const rtl::Variant chave =
        ValorConsulta(documento == "CTE"    ? "SELECT CHAVE_ACESSO FROM KORVA_FIS.CTE WHERE ID_CTE = :ID"
                      : documento == "MDFE" ? "SELECT CHAVE_ACESSO FROM KORVA_FIS.MDFE WHERE ID_MDFE = :ID"
                                            : "SELECT CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID",
                      {{"ID", rtl::Variant(id)}});
    return chave.IsNullOrEmpty() ? std::string() : rtl::Trim(chave.AsString());
}

namespace {

// The table, id and situation column of a transport document.
struct TabelaTransporte {
    const char* tabela;
    const char* id;
    const char* situacao;
};

TabelaTransporte TabelaDeTransporte(const std::string& documento) {
    return documento == "MDFE" ? TabelaTransporte{"KORVA_FIS.MDFE", "ID_MDFE", "SITUACAO_MDFE"}
                               : TabelaTransporte{"KORVA_FIS.CTE", "ID_CTE", "SITUACAO"};
}

}  // namespace

std::string gravarFormaEmissaoTransporte(const std::string& documento, double id, int forma,
                                         const std::string& motivo) {
    const TabelaTransporte t = TabelaDeTransporte(documento);
    ExecutaComando(std::string("UPDATE ") + t.tabela +
                       " SET CONTINGENCIA_DATA = CASE WHEN :FORMA = 1 THEN NULL"
                       "   WHEN NVL(FORMA_EMISSAO, 1) = :FORMA AND CONTINGENCIA_DATA IS NOT NULL THEN CONTINGENCIA_DATA"
                       "   ELSE SYSDATE END,"
                       " CONTINGENCIA_JUSTIFICATIVA = CASE WHEN :FORMA = 1 THEN NULL ELSE :MOTIVO END,"
                       " FORMA_EMISSAO = :FORMA WHERE " + t.id + " = :ID",
                   {{"FORMA", rtl::Variant(forma)},
                    {"MOTIVO", motivo.empty() ? rtl::Null() : rtl::Variant(motivo)},
                    {"ID", rtl::Variant(id)}});
    return atualizarChaveAcesso(documento, id);
}

void voltarDigitacaoTransporte(const std::string& documento, double id) {
    const TabelaTransporte t = TabelaDeTransporte(documento);
    ExecutaComando(std::string("UPDATE ") + t.tabela + " SET " + t.situacao + " = 'D' WHERE " + t.id + " = :ID",
                   {{"ID", rtl::Variant(id)}});
    gravarFormaEmissaoTransporte(documento, id, 1, "");
}

}  // namespace korva
