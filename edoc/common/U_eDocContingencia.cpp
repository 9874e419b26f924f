#include "edoc/common/U_eDocContingencia.h"

#include "frame/U_Consultas.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

namespace korva {

void HabilitarControleContingenciaEPEC(ui::Timer& timer, db::Query& parametros, int empresa, bool habilitar) {
    if (!parametros.Active()) {
        parametros.ParamByName("CODIGO_EMPRESA").SetValue(rtl::Variant(empresa));
        parametros.Open();
    }
    const bool ativo = !parametros.IsEmpty() && Numero(parametros.FieldByName("ATIVA_CONTROLE_EPEC")) == 1;
    if (ativo) {
        const int intervalo = static_cast<int>(Numero(parametros.FieldByName("CONTROLE_EPEC_INTERVALO")));
        if (intervalo == 0) {
            timer.Enabled = false;
            ui::MessageDlg("Intervalo para o Controle de Contingência EPEC não configurado nos Parametros da NFe. "
                           "Por favor Verique!",
                           ui::MsgDlgType::mtWarning, ui::mbOK);
            throw rtl::EAbort();
        }
        timer.Interval = intervalo * 60000;
    } else {
        habilitar = false;
    }
    timer.Enabled = habilitar;
}

int contarDocumentosEPECPendentes(int empresa) {
    return static_cast<int>(Numero(ValorConsulta(
        "select count(1) qtd from korva_nfe.nota_fiscal nf"
        " where substr(nf.chave_acesso,21,2) = '55'"
        "   and nf.chave_acesso is not null"
        "   and nf.situacao = 'P'"
        "   and nf.forma_emissao = '4'"
        "   and nf.codigo_empresa = :codigo_empresa",
        {{"codigo_empresa", rtl::Variant(empresa)}})));
}

bool permiteContingenciaFSDA(double codigo_empresa) {
    // No row reads as 0: not permitted.
    return Numero(ValorConsulta("SELECT NVL(PERMITE_CONTIGENCIA_FSDA, 1) FROM KORVA_VEN.PARAMETROS"
                                " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA",
                                {{"CODIGO_EMPRESA", rtl::Variant(codigo_empresa)}})) == 1;
}

bool itemComboDesabilitado(const ui::ComboBox& combo, int indice) {
    return indice >= 0 && indice < combo.Items.Count() && rtl::EndsStr(kSufixoItemDesabilitado, combo.Items[indice]);
}

void desenharItemModo(ui::ComboBox& combo, int indice, const ui::TRect& retangulo, ui::OwnerDrawState estado) {
    if (indice < 0 || indice >= combo.Items.Count()) return;
    const bool selecionado = (estado & ui::odSelected) != 0;
    // The FS-DA entry is known by its mark, not by its place: the in-process
    // NF-e list has none, and its contingency authoriser sits at entry 1.
    if (itemComboDesabilitado(combo, indice)) {
        combo.Canvas.Font.Color = ui::clGray;
        if (selecionado) combo.Canvas.Brush.Color = ui::clWhite;
    } else {
        combo.Canvas.Font.Color = selecionado ? ui::clWhite : ui::clBlack;
    }
    combo.Canvas.FillRect(retangulo);
    combo.Canvas.TextOut(retangulo.Left, retangulo.Top, combo.Items[indice]);
}

void desabilitarItemCombo(ui::ComboBox* combo, int indice, bool desabilitar, bool permiteFSDA) {
    if (!combo || permiteFSDA || !desabilitar || indice < 0 || indice >= combo->Items.Count()) return;
    if (itemComboDesabilitado(*combo, indice)) return;
    if (combo->ItemIndex() == indice) combo->Tag = -1;
    const int atual = combo->ItemIndex();
    combo->Items.Put(indice, combo->Items[indice] + kSufixoItemDesabilitado);
    combo->ItemIndex = atual;
}

}  // namespace korva
