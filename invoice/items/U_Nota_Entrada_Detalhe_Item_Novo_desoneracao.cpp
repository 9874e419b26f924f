// The item's desonerated ICMS: the ICMS the state waives (sales to the
// free-trade zone SUFRAMA, to a public body, or under a fiscal benefit of the
// company), with its NF-e motive and the EFD adjustment code. The edit
// states of the ICMS tab's desoneration edits and the recomputation by the
// company's billing calculation method. The plain split of base x rate of a
// special-regime category is `verifica_situacao`'s; this runs after it.
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/strings.h"

namespace korva {

using desenho::Cria;

void TF_Nota_Entrada_Detalhe_Item_Novo::CriaDesoneracao() {
    Edt_AliquotaDesoneracao =
        EditaCampo(TabSheet10, "Edt_AliquotaDesoneracao", "ALIQUOTA_DESONERACAO", "Alíq. Desoneração", 280, 4, 60);
    auto* pct = Cria<ui::Label>(this, TabSheet10, "lblPctDesoneracao", 342, 22, 10, 13);
    pct->Caption = "%";
    Edt_ValorDesoneracao =
        EditaCampo(TabSheet10, "Edt_ValorDesoneracao", "VALOR_DESONERACAO", "Valor Desoneração", 380, 4, 80);
    chkLiberadaValorDesoneracao =
        ChaveLiberacao(TabSheet10, "chkLiberadaValorDesoneracao", 462, 20, "Alterar o valor da Desoneração");
    Edt_AliquotaDesoneracao->OnEnter = [this](ui::Component* s) { Edt_AliquotaDesoneracaoEnter(s); };
    Edt_AliquotaDesoneracao->OnExit = [this](ui::Component* s) { Edt_AliquotaDesoneracaoExit(s); };
}

// ------------------------------------------------------------------ lookups

int TF_Nota_Entrada_Detalhe_Item_Novo::EmpresaExigeBeneficioFiscal(double empresa) {
    return static_cast<int>(Numero(ValorConsulta("SELECT NVL(P.EXIGE_BENEFICIO_FISCAL_ICMS, 0) EXIGE"
                                                 " FROM KORVA_FIS.EMPRESA P WHERE P.CODIGO_EMPRESA = :empresa",
                                                 {{"empresa", empresa}})));
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::PossuiBeneficioFiscalICMS(const std::string& cst, double empresa) {
    return !ValorConsulta("SELECT 1 FROM KORVA_FIS.EMPRESA_BENEFICIO_ICMS B\n"
                          " WHERE B.CODIGO_EMPRESA = :empresa AND B.CODIGO_SITUACAO_TRIBUTARIA = :cst",
                          {{"empresa", empresa}, {"cst", cst}})
                .IsNull();
}

std::string TF_Nota_Entrada_Detalhe_Item_Novo::BuscaCodigoAjusteDesoneracao(const std::string& uf, double categoria) {
    return TextoAparado(ValorConsulta("SELECT A.CODIGO_AJUSTE FROM KORVA_MAT.CATEGORIA_AJUSTES_EFD A\n"
                                      " WHERE A.UF = :uf AND A.FINALIDADE = 'ID'"
                                      " AND A.SEQUENCIAL_CATEGORIA_ENTRADA = :categoria\n"
                                      " ORDER BY A.ID_CATEGORIA_AJUSTES_EFD",
                                      {{"uf", uf}, {"categoria", categoria}}));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::CalculaValorPercentual(db::Field& campo, double base, double percentual) {
    campo.SetAsFloat(Redonda(base * percentual / 100, 2));
}

// -------------------------------------------------------------- edit states

void TF_Nota_Entrada_Detalhe_Item_Novo::HabilitaCamposDesoneracao() {
    const bool aberto = Q_Categoria->Active() && !Q_Categoria->IsEmpty();
    HabilitaCamposDesoneracao(Edt_AliquotaDesoneracao, Edt_ValorDesoneracao, chkLiberadaValorDesoneracao,
                              aberto ? Numero(Q_Categoria->FindField("POSSUI_REGIME_ESPECIAL")) : 0);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::HabilitaCamposDesoneracao(ui::DBEdit* aliquota, ui::DBEdit* valor,
                                                                   ui::CheckBox* liberado, double regimeEspecial) {
    if (V_TributacaoMonofasica || !MainTable) return;
    db::Dataset& item = Item();
    const bool boletim = Nota().solicita_boletim_ocorrencia == 1;
    const bool motivo = !TextoAparado(item.FindField("MOTIVO_DESONERACAO_ICMS")).empty();
    // 1-3.
    const bool taxa =
        (boletim && (motivo || EmpresaExigeBeneficioFiscal(Numero(Cabecalho().FindField("CODIGO_EMPRESA"))) == 1)) ||
        regimeEspecial == 1;
    aliquota->Enabled = taxa;
    valor->Enabled = liberado->Checked();
    for (ui::DBEdit* e : {aliquota, valor}) e->Color = e->Enabled() ? ui::clWindow : ui::clMenu;
    liberado->Enabled = taxa;
    // 4: nothing to waive on an ordinary invoice of an ordinary category.
    if (!boletim && !motivo && regimeEspecial == 0 && item.Editing()) {
        item.FieldByName(valor->DataField()).SetAsFloat(0);
        item.FieldByName(aliquota->DataField()).SetAsFloat(0);
        item.FieldByName("LIBERA_VALOR_DESONERACAO").SetAsInteger(0);
        liberado->Checked = false;
    }
}

// ------------------------------------------------------------ recomputation

void TF_Nota_Entrada_Detalhe_Item_Novo::CalculaDesoneracaoICMS() {
    db::Dataset& item = Item();
    db::Dataset& nota = Cabecalho();
    if (!MainTable || !item.Editing()) return;
    auto num = [&item](const char* c) { return Numero(item.FindField(c)); };
    // The inputs, read once.
    const rtl::Variant config = BuscaConfiguracao("CALCULO_FATURAMENTO");
    const std::string metodo = config.IsNullOrEmpty() ? std::string() : rtl::Trim(config.AsString());
    const double empresa = Numero(nota.FindField("CODIGO_EMPRESA"));
    std::string codigo = TextoAparado(item.FindField("COD_AJUSTE_ICMS_DESONERADO"));
    if (codigo.empty())
        codigo = BuscaCodigoAjusteDesoneracao(TextoAparado(nota.FindField("UF_EMPRESA")),
                                              Numero(nota.FindField("SEQUENCIAL_CATEGORIA_ENTRADA")));
    const int exige = EmpresaExigeBeneficioFiscal(empresa);
    const double A = num("ALIQUOTA_DESONERACAO"), B = num("BASE_CALCULO_ICMS"), VM = num("VALOR_MERCADORIA"),
                 R = num("REDUCAO_ICMS");
    const double res = num("POSSUI_RESOLUCAO_ICMS_SEFAZ");
    // The three formulas, unrounded.
    const double simples = A / 100 * B;
    const double grossUp = VM / (1 - A / 100) * A / 100;
    const double reducao = VM * (1 - A / 100 * (1 - R / 100)) / (1 - A / 100) - VM;
    // The outcomes.
    auto define = [&](double valor, int motivo, bool comCodigo) {
        item.FieldByName("VALOR_DESONERACAO").SetAsFloat(valor);
        if (valor <= 0) return;
        item.FieldByName("MOTIVO_DESONERACAO_ICMS").SetAsInteger(motivo);
        if (!comCodigo) return;
        if (codigo.empty())
            item.FieldByName("COD_AJUSTE_ICMS_DESONERADO").Clear();
        else
            item.FieldByName("COD_AJUSTE_ICMS_DESONERADO").SetAsString(codigo);
    };
    auto limpa = [&] {
        if (num("VALOR_DESONERACAO") <= 0) return;
        item.FieldByName("VALOR_DESONERACAO").SetAsFloat(0);
        item.FieldByName("MOTIVO_DESONERACAO_ICMS").Clear();
        item.FieldByName("COD_AJUSTE_ICMS_DESONERADO").Clear();
    };
    // The gates.
    const std::string suframa = TextoAparado(nota.FindField("SUFRAMA"));
    const db::Field* entrada = nota.FindField("DATA_ENTRADA");
    const db::Field* validade = nota.FindField("DATA_VALIDADE_SUFRAMA");
    const bool suframaValido = !suframa.empty() && entrada && !entrada->IsNull() && validade && !validade->IsNull() &&
                               rtl::DateOf(entrada->AsDateTime()) <= rtl::DateOf(validade->AsDateTime());
    const bool orgaoPublico = Numero(nota.FindField("ORGAO_PUBLICO")) == 1;
    const bool M = metodo == "METODO_M", H = metodo == "METODO_H", O = metodo == "METODO_O", P = metodo == "METODO_P",
               E = metodo == "METODO_E";
    // 1: a customer in the free-trade zone or a public body.
    if ((M || H) && (suframaValido || orgaoPublico)) {
        define(simples, orgaoPublico && suframa.empty() ? 8 : 7, false);
        return;
    }
    // 2-3.
    if ((O || P) && !suframa.empty()) return;
    if (!(M || H || O || P || E)) return;
    // The company's fiscal benefit for the item's CST.
    if (!(exige == 1 && A > 0 && PossuiBeneficioFiscalICMS(V_CodigoSituacaoTributaria, empresa))) {
        limpa();
        return;
    }
    if (V_Codigo_TipoTributacao == 1) {
        // 4: a taxed CST.
        if (M && res == 0) {
            define(simples, 9, false);
        } else if (!M && res != 1) {
            return;
        } else if (V_Diferimento == 0 && V_CodigoTipoReducao > 0) {
            if (R <= 0)
                limpa();
            else
                define(reducao, 9, true);
        } else if (V_Diferimento == 1) {
            define(grossUp, 9, true);
        } else {
            limpa();
        }
        return;
    }
    // 5: exempt and every other taxation type.
    if (M) {
        if (res == 0)
            define(simples, 9, false);
        else
            define(grossUp, 9, true);
    } else if (res == 1) {
        define(grossUp, 9, true);
    }
}

// ---------------------------------------------------------------- the rate

void TF_Nota_Entrada_Detalhe_Item_Novo::Edt_AliquotaDesoneracaoEnter(ui::Component*) {
    aliq_Desoneracao_Old = Numero(Item().FindField("ALIQUOTA_DESONERACAO"));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Edt_AliquotaDesoneracaoExit(ui::Component*) {
    if (!MainTable) return;
    db::Dataset& item = Item();
    aliq_Desoneracao_New = Numero(item.FindField("ALIQUOTA_DESONERACAO"));
    const bool mudou = aliq_Desoneracao_New != aliq_Desoneracao_Old;
    if (mudou) Libera({chkLiberadaValorDesoneracao});
    verifica_situacao(TextoAparado(item.FindField("CODIGO_SITUACAO_TRIBUTARIA")), TextoAparado(item.FindField("SITUACAO_TRIBUTARIA_IPI")),
                      TextoAparado(item.FindField("SITUACAO_TRIBUTARIA_PIS")), false, false, false, false, false, false, false,
                      false, false, false, !chkLiberadaValorDesoneracao->Checked());
    if (mudou) CalculaDesoneracaoICMS();
}

}  // namespace korva
