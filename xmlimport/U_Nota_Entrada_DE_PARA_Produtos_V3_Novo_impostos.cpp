// The tax groups the supplier declared on each document item: ICMS, IPI,
// PIS and COFINS of the NF-e layout, the CT-e's ICMS, and the IBS/CBS group
// of the tax reform, read by the fixed paths the mapping row's fields name.
// Each reader clears what it fills first, so an item never keeps a value of
// the item read before it.
#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_campos.h"

#include "frame/U_Funcoes.h"
#include "frame/U_KORVA.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "xmlimport/U_Mapeamento_XML.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_leituras.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_xml.h"

namespace korva {

using namespace leitura_xml;

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::LimpaGrupoICMS() { CopiaGrupoICMS(mapeamento_xml::ICMSLido{}); }

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::CopiaGrupoICMS(const mapeamento_xml::ICMSLido& r) {
    AliquotaICMS = r.Aliquota;
    BaseICMS = r.Base;
    ValorICMS = r.Valor;
    AliquotaICMSReducao = r.AliquotaReducao;
    AliquotaICMSST = r.AliquotaST;
    BaseICMSST = r.BaseST;
    ValorICMSST = r.ValorST;
    AliquotaICMSReducaoST = r.AliquotaReducaoST;
    BaseCalculoFCPST = r.BaseFCPST;
    AliquotaCalculoFCPST = r.AliquotaFCPST;
    ValorFCPST = r.ValorFCPST;
    BaseCalculoFCPSTRet = r.BaseFCPSTRet;
    AliquotaCalculooFCPSTRet = r.AliquotaFCPSTRet;
    ValoroFCPSTRet = r.ValorFCPSTRet;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::leGrupoICMS(xml::Node ICMS, std::string& Cst) {
    const mapeamento_xml::ICMSLido r = mapeamento_xml::LeGrupoICMS(ICMS, mapeamento_xml::Geracao::Atual);
    CopiaGrupoICMS(r);
    Cst = r.Cst;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::leGrupoICMSCTe(xml::Node imp, std::string& Cst) {
    const mapeamento_xml::ICMSLido r = mapeamento_xml::LeGrupoICMSCTe(imp, mapeamento_xml::Geracao::Atual);
    CopiaGrupoICMS(r);
    Cst = r.Cst;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::leGrupoIPI(xml::Node IPI, std::string& Cst) {
    const mapeamento_xml::ImpostoLido r = mapeamento_xml::LeGrupoIPI(IPI);
    Cst = r.Cst;
    AliquotaIPI = r.Aliquota;
    BaseIPI = r.Base;
    ValorIPI = r.Valor;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::leGrupoPISCOFINS(xml::Node Grupo, const std::string& Imposto,
                                                                 std::string& Aliquota, std::string& Base,
                                                                 std::string& Valor, std::string& Cst) {
    const mapeamento_xml::ImpostoLido r = mapeamento_xml::LeGrupoPISCOFINS(Grupo, Imposto);
    Aliquota = r.Aliquota;
    Base = r.Base;
    Valor = r.Valor;
    Cst = r.Cst;
}

// ---------------------------------------------------------------- IBS/CBS

bool TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::TributacaoIBSCBS(rtl::TDateTime Data) {
    // Not taxed until the reform's start and its coming into force are both set.
    // The settings hold for the whole import: read once per screen.
    if (!reformaLida_) {
        inicioReforma_ = BuscaConfiguracao("INICIO_REFORMA_TRIBUTARIA");
        vigorReforma_ = BuscaConfiguracao("INICIO_VIGOR_REF_TRIBUTARIA");
        reformaLida_ = true;
    }
    const rtl::Variant& inicio = inicioReforma_;
    const rtl::Variant& vigor = vigorReforma_;
    if (inicio.IsNullOrEmpty() || vigor.IsNullOrEmpty() || Data == 0) return false;
    if (static_cast<long>(Data) < static_cast<long>(inicio.AsDateTime())) return false;
    return CategoriaDevolucao() == 0;
}

int TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::CategoriaDevolucao() const {
    if (!q_CategoriaEntrada->Active() || q_CategoriaEntrada->IsEmpty()) return 0;
    db::Field* f = q_CategoriaEntrada->FindField("DEVOLUCAO");
    return f && !f->IsNull() ? static_cast<int>(f->AsInteger()) : 0;
}

namespace {

// The mapping row's IBS/CBS fields and their paths under IBSCBS. The CT-e
// reads only those marked for it; its deferral and reduction stay 0.
struct CampoIBSCBS {
    const char* campo;
    const char* caminho;
    bool cte;
};
const CampoIBSCBS kCamposIBSCBS[] = {
    {"BASE_CALCULO_IBS_CBS", "gIBSCBS/vBC", true},
    {"ALIQUOTA_IBS_UF", "gIBSCBS/gIBSUF/pIBSUF", true},
    {"PERC_DIFERIMENTO_IBS_UF", "gIBSCBS/gIBSUF/gDif/pDif", false},
    {"VALOR_DIFERIMENTO_IBS_UF", "gIBSCBS/gIBSUF/gDif/vDif", false},
    {"VALOR_IBS_UF_DEVOLVIDO", "gIBSCBS/gIBSUF/gDevTrib/vDevTrib", true},
    {"ALIQUOTA_REDUCAO_IBS_UF", "gIBSCBS/gIBSUF/gRed/pRedAliq", false},
    {"ALIQUOTA_EFETIVA_IBS_UF", "gIBSCBS/gIBSUF/gRed/pAliqEfet", false},
    {"VALOR_IBS_UF", "gIBSCBS/gIBSUF/vIBSUF", true},
    {"ALIQUOTA_IBS_MUN", "gIBSCBS/gIBSMun/pIBSMun", true},
    {"PERC_DIFERIMENTO_IBS_MUN", "gIBSCBS/gIBSMun/gDif/pDif", false},
    {"VALOR_DIFERIMENTO_IBS_MUN", "gIBSCBS/gIBSMun/gDif/vDif", false},
    {"VALOR_IBS_MUN_DEVOLVIDO", "gIBSCBS/gIBSMun/gDevTrib/vDevTrib", true},
    {"ALIQUOTA_REDUCAO_IBS_MUN", "gIBSCBS/gIBSMun/gRed/pRedAliq", false},
    {"ALIQUOTA_EFETIVA_IBS_MUN", "gIBSCBS/gIBSMun/gRed/pAliqEfet", false},
    {"VALOR_IBS_MUN", "gIBSCBS/gIBSMun/vIBSMun", true},
    {"ALIQUOTA_CBS", "gIBSCBS/gCBS/pCBS", true},
    {"PERC_DIFERIMENTO_CBS", "gIBSCBS/gCBS/gDif/pDif", false},
    {"VALOR_DIFERIMENTO_CBS", "gIBSCBS/gCBS/gDif/vDif", false},
    {"ALIQUOTA_REDUCAO_CBS", "gIBSCBS/gCBS/gRed/pRedAliq", false},
    {"ALIQUOTA_EFETIVA_CBS", "gIBSCBS/gCBS/gRed/pAliqEfet", false},
    {"VALOR_CBS", "gIBSCBS/gCBS/vCBS", true},
};

// Reset to 0 (the returned CBS value is left as it is); the government
// purchase is never read from the document.
const char* const kZeradosIBSCBS[] = {
    "BASE_CALCULO_IBS_CBS", "ALIQUOTA_IBS_UF", "PERC_DIFERIMENTO_IBS_UF", "VALOR_DIFERIMENTO_IBS_UF",
    "VALOR_IBS_UF_DEVOLVIDO", "ALIQUOTA_REDUCAO_IBS_UF", "ALIQUOTA_EFETIVA_IBS_UF", "VALOR_IBS_UF",
    "ALIQUOTA_IBS_MUN", "PERC_DIFERIMENTO_IBS_MUN", "VALOR_DIFERIMENTO_IBS_MUN", "VALOR_IBS_MUN_DEVOLVIDO",
    "ALIQUOTA_REDUCAO_IBS_MUN", "ALIQUOTA_EFETIVA_IBS_MUN", "VALOR_IBS_MUN", "VALOR_IBS", "ALIQUOTA_CBS",
    "PERC_DIFERIMENTO_CBS", "VALOR_DIFERIMENTO_CBS", "ALIQUOTA_REDUCAO_CBS", "ALIQUOTA_EFETIVA_CBS", "VALOR_CBS",
    "ALIQUOTA_IBS_UF_GOV", "VALOR_IBS_UF_GOV", "ALIQUOTA_IBS_MUN_GOV", "VALOR_IBS_MUN_GOV", "ALIQUOTA_CBS_GOV",
    "VALOR_CBS_GOV",
};

}  // namespace

#define KORVA_CAMPO(n) n(d.FieldByName(#n))
CamposLinhaMapeamento::CamposLinhaMapeamento(db::Dataset& d)
    : KORVA_CAMPO(ProdutoDe), KORVA_CAMPO(ProdutoDescricao), KORVA_CAMPO(id_item), KORVA_CAMPO(ProdutoQtde),
      KORVA_CAMPO(UnidadeMedida), KORVA_CAMPO(ProdutoUnitario), KORVA_CAMPO(ProdutoValor), KORVA_CAMPO(ValorFrete),
      KORVA_CAMPO(DescontoItem), KORVA_CAMPO(DespesasAcessorias), KORVA_CAMPO(ProdutoValorLiquido),
      KORVA_CAMPO(CfopDe), KORVA_CAMPO(CfopPara), KORVA_CAMPO(IcmsDe), KORVA_CAMPO(IcmsPara), KORVA_CAMPO(IpiDe),
      KORVA_CAMPO(IpiPara), KORVA_CAMPO(CofinsDe), KORVA_CAMPO(CofinsPara), KORVA_CAMPO(ProdutoPara),
      KORVA_CAMPO(DescricaoProdutoPara), KORVA_CAMPO(UnidadeEstoque), KORVA_CAMPO(UnidadeMaterial),
      KORVA_CAMPO(FatorConversao), KORVA_CAMPO(QuantidadeCompra), KORVA_CAMPO(QuantidadeConvertida),
      KORVA_CAMPO(CodigoAlmoxarifado), KORVA_CAMPO(AplicacaoDireta), KORVA_CAMPO(AliquotaIcms),
      KORVA_CAMPO(AliquotaIcmsST), KORVA_CAMPO(AliquotaIPI), KORVA_CAMPO(ReducaoIcms), KORVA_CAMPO(BaseCalculoIcms),
      KORVA_CAMPO(BaseCalculoIcmsST), KORVA_CAMPO(BaseCalculoIPI), KORVA_CAMPO(ValorIcms), KORVA_CAMPO(ValorIcmsST),
      KORVA_CAMPO(ValorIPI), KORVA_CAMPO(AliquotaPis), KORVA_CAMPO(BaseCalculoPIS), KORVA_CAMPO(ValorPIS),
      KORVA_CAMPO(AliquotaCofins), KORVA_CAMPO(BaseCalculoCofins), KORVA_CAMPO(ValorCofins),
      KORVA_CAMPO(ALIQUOTA_ICMS_ST_RETIDO), KORVA_CAMPO(BASE_CALCULO_ICMS_ST_RETIDO),
      KORVA_CAMPO(ALIQUOTA_RED_ICMS_ST_RETIDO), KORVA_CAMPO(VALOR_ICMS_ST_RETIDO), KORVA_CAMPO(FORMATO_ICMS_ST_RETIDO),
      KORVA_CAMPO(BASE_CALCULO_FCP_ST), KORVA_CAMPO(ALIQUOTA_CALCULO_FCP_ST), KORVA_CAMPO(VALOR_FCP_ST),
      KORVA_CAMPO(BASE_CALCULO_FCP_ST_RET), KORVA_CAMPO(ALIQUOTA_CALCULO_FCP_ST_RET), KORVA_CAMPO(VALOR_FCP_ST_RET),
      KORVA_CAMPO(CST_IBS_CBS), KORVA_CAMPO(ID_CCLASSTRIB_IBS_CBS), KORVA_CAMPO(CCLASS_TRIB), KORVA_CAMPO(VALOR_IBS),
      KORVA_CAMPO(VALOR_IBS_UF), KORVA_CAMPO(VALOR_IBS_MUN) {
    for (const CampoIBSCBS& c : kCamposIBSCBS) ibsLidos.push_back(&d.FieldByName(c.campo));
    for (const char* c : kZeradosIBSCBS) ibsZerados.push_back(&d.FieldByName(c));
}
#undef KORVA_CAMPO

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::leIBSCBSItem(xml::Node IBSCBS) {
    const CamposLinhaMapeamento& l = *linha_;
    for (db::Field* f : {&l.CST_IBS_CBS, &l.ID_CCLASSTRIB_IBS_CBS, &l.CCLASS_TRIB}) f->Clear();
    for (db::Field* f : l.ibsZerados) f->SetAsFloat(0);
    vTributacaoIBSCBS = TributacaoIBSCBS(edt_DataEmi->Date());
    if (!vTributacaoIBSCBS || !IBSCBS) return;
    const bool cte = TipoDocumentoXML == "CTe";
    const Filhos grupo(IBSCBS);
    l.CST_IBS_CBS.SetAsString(grupo.Texto("CST"));
    const std::string classe = grupo.Texto("cClassTrib");
    l.CCLASS_TRIB.SetAsString(classe);
    if (!classe.empty()) {
        auto busca = [&] {
            return BuscaValorCampo("KORVA_FIS.CCLASSTRIB", "ID_CCLASSTRIB", "CCLASS_TRIB", "", rtl::Variant(classe));
        };
        rtl::Variant id;
        if (leituras_) {
            // The items of a document share a few classes: each read once for the build.
            const leituras_montagem::Lida& lida =
                leituras_->Le(leituras_montagem::Chave("CCLASSTRIB", {{"C", rtl::Variant(classe)}}),
                              [&] { return leituras_montagem::Lida({{"ID_CCLASSTRIB", busca()}}); });
            id = leituras_montagem::Valor(*lida, "ID_CCLASSTRIB");
        } else {
            id = busca();
        }
        l.ID_CCLASSTRIB_IBS_CBS.SetValue(id);
    }
    // Each group (gIBSCBS/gIBSUF/gDif...) is walked once for all its values;
    // the table holds them all without moving.
    static const size_t kGrupos = [] {
        std::vector<std::string_view> prefixos;
        for (const CampoIBSCBS& c : kCamposIBSCBS) {
            const std::string_view caminho = c.caminho;
            for (size_t barra = caminho.find('/'); barra != std::string_view::npos; barra = caminho.find('/', barra + 1))
                if (std::find(prefixos.begin(), prefixos.end(), caminho.substr(0, barra)) == prefixos.end())
                    prefixos.push_back(caminho.substr(0, barra));
        }
        return prefixos.size();
    }();
    std::vector<std::pair<std::string_view, Filhos>> grupos;
    grupos.reserve(kGrupos);
    auto filhos = [&](std::string_view caminho) -> const Filhos& {
        const Filhos* atual = &grupo;
        for (size_t inicio = 0;;) {
            const size_t barra = caminho.find('/', inicio);
            const std::string_view prefixo = caminho.substr(0, barra);
            const Filhos* achado = nullptr;
            for (const auto& [g, f] : grupos)
                if (g == prefixo) {
                    achado = &f;
                    break;
                }
            if (!achado)
                achado = &grupos.emplace_back(prefixo, Filhos((*atual)[prefixo.substr(inicio)])).second;
            if (barra == std::string_view::npos) return *achado;
            atual = achado;
            inicio = barra + 1;
        }
    };
    for (size_t i = 0; i < std::size(kCamposIBSCBS); ++i) {
        const CampoIBSCBS& c = kCamposIBSCBS[i];
        if (cte && !c.cte) continue;
        const std::string_view caminho = c.caminho;
        const size_t barra = caminho.rfind('/');
        const xml::Node valor = barra == std::string_view::npos ? grupo[caminho]
                                                                : filhos(caminho.substr(0, barra))[caminho.substr(barra + 1)];
        const std::string texto = valor ? valor.Text() : std::string();
        // An amount as the layout writes it needs no trimming first.
        double v = 0;
        l.ibsLidos[i]->SetAsFloat(DecimalXml(texto, v) ? v : ValorXmlEstrito(texto));
    }
    l.VALOR_IBS.SetAsFloat(rtl::SimpleRoundTo(l.VALOR_IBS_UF.AsFloat() + l.VALOR_IBS_MUN.AsFloat(), -2));
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::leIBSCBSTotal() {
    xml::Node tot = No(InfDocumento(), "total/IBSCBSTot");
    if (TipoDocumentoXML != "NFe" || !tot) return;
    static const char* const kTotais[] = {
        "vBCIBSCBS",       "gIBS/gIBSUF/vDif",        "gIBS/gIBSUF/vDevTrib", "gIBS/gIBSUF/vIBSUF",
        "gIBS/gIBSMun/vDif", "gIBS/gIBSMun/vDevTrib", "gIBS/gIBSMun/vIBSMun", "gIBS/vIBS",
        "gIBS/vCredPres",  "gIBS/vCredPresCondSus",   "gCBS/vDif",            "gCBS/vDevTrib",
        "gCBS/vCBS",       "gCBS/vCredPres",          "gCBS/vCredPresCondSus",
    };
    db::MemTable& t = *memIBSTotal;
    if (!t.Active()) {
        t.FieldDefs.Clear();
        for (const char* c : kTotais) t.FieldDefs.Add("IBSCBSTot_" + rtl::StringReplace(c, "/", "_", true), db::FieldType::String, 255);
        t.CreateDataSet();
    }
    t.Append();
    for (const char* c : kTotais) t.FieldByName("IBSCBSTot_" + rtl::StringReplace(c, "/", "_", true)).SetAsString(Texto(tot, c));
    t.Post();
}

std::string TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::GetFieldFloat(db::Dataset& Dados, const std::string& Campo) {
    db::Field* f = Dados.Active() ? Dados.FindField(Campo) : nullptr;
    if (!f || f->IsNull() || Dados.IsEmpty()) return "0,00";
    return rtl::FloatToStr(ValorXmlEstrito(f->AsString()));
}

}  // namespace korva
