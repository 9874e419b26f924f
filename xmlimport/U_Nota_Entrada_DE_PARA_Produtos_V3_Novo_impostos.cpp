// The tax groups the supplier declared on each document item: ICMS, IPI,
// PIS and COFINS of the NF-e layout, the CT-e's ICMS, and the IBS/CBS group
// of the tax reform, read by the fixed paths the mapping row's fields name.
// Each reader clears what it fills first, so an item never keeps a value of
// the item read before it.
#include <array>
#include <cstdint>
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
    std::string_view caminho;
    bool cte;
};
constexpr CampoIBSCBS kCamposIBSCBS[] = {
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
constexpr const char* kZeradosIBSCBS[] = {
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

namespace {

// The texts an item's IBSCBS gives the row: a value of each field of
// kCamposIBSCBS, then the situation and the class. Each is seen where it
// lies in the document, or in its copy when it is not one text there.
constexpr size_t kValoresIBSCBS = std::size(kCamposIBSCBS);
constexpr size_t kCstIBSCBS = kValoresIBSCBS, kClasseIBSCBS = kValoresIBSCBS + 1;
struct TextosIBSCBS {
    std::array<std::string_view, kValoresIBSCBS + 2> vista{};
    std::array<std::string, kValoresIBSCBS + 2> copia;
    std::string_view operator[](size_t i) const { return vista[i]; }
};

// The elements of IBSCBS the row reads, as a tree made once from the paths:
// each element by its local name under its parent, a value (its text's
// place) or a group of elements.
struct ElementoIBSCBS {
    std::string_view nome;
    int texto = -1;  // -1 for a group
    bool cte = false;  // the CT-e reads it, or something under it
    std::vector<int> filhos;
};

const std::vector<ElementoIBSCBS>& ArvoreIBSCBS() {
    static const std::vector<ElementoIBSCBS> arvore = [] {
        std::vector<ElementoIBSCBS> a(1);  // IBSCBS itself
        auto acha = [&](int grupo, std::string_view nome) {
            for (int f : a[static_cast<size_t>(grupo)].filhos)
                if (a[static_cast<size_t>(f)].nome == nome) return f;
            a.push_back({nome, -1, false, {}});
            const int novo = static_cast<int>(a.size()) - 1;
            a[static_cast<size_t>(grupo)].filhos.push_back(novo);
            return novo;
        };
        auto poe = [&](std::string_view caminho, size_t texto, bool cte) {
            int no = 0;
            a[0].cte = a[0].cte || cte;
            for (size_t inicio = 0;;) {
                const size_t barra = caminho.find('/', inicio);
                no = acha(no, caminho.substr(inicio, barra == std::string_view::npos ? barra : barra - inicio));
                a[static_cast<size_t>(no)].cte = a[static_cast<size_t>(no)].cte || cte;
                if (barra == std::string_view::npos) break;
                inicio = barra + 1;
            }
            a[static_cast<size_t>(no)].texto = static_cast<int>(texto);
        };
        poe("CST", kCstIBSCBS, true);
        poe("cClassTrib", kClasseIBSCBS, true);
        for (size_t i = 0; i < kValoresIBSCBS; ++i) poe(kCamposIBSCBS[i].caminho, i, kCamposIBSCBS[i].cte);
        return a;
    }();
    return arvore;
}

// The group's elements in one walk of its children, each descended into
// as it comes, so the subtree is read once and in the document's order.
// The first child of a name in the group's namespace is the one taken, as
// Filhos takes it; once each is found the rest is not walked.
void LeGrupoIBSCBS(xml::Node no, int grupo, bool cte, TextosIBSCBS& textos) {
    const std::vector<ElementoIBSCBS>& arvore = ArvoreIBSCBS();
    const std::vector<int>& filhos = arvore[static_cast<size_t>(grupo)].filhos;
    const size_t n = filhos.size();
    uint32_t faltam = (uint32_t{1} << n) - 1;
    // The layout's order is the tree's: each child is looked for from the
    // one after the last found, where it mostly stands.
    size_t proximo = 0;
    for (xml::Node c = no.FirstChild(); c && faltam; c = c.Next()) {
        const std::string_view nome = c.Name();
        for (size_t j = 0; j < n; ++j) {
            const size_t k = proximo + j < n ? proximo + j : proximo + j - n;
            const ElementoIBSCBS& e = arvore[static_cast<size_t>(filhos[k])];
            if (!(faltam >> k & 1) || e.nome != nome || !c.SameNamespace(no)) continue;
            faltam &= ~(uint32_t{1} << k);
            proximo = k + 1 < n ? k + 1 : 0;
            if (cte && !e.cte) break;
            if (e.texto >= 0)
                textos.vista[static_cast<size_t>(e.texto)] = c.TextView(textos.copia[static_cast<size_t>(e.texto)]);
            else
                LeGrupoIBSCBS(c, filhos[k], cte, textos);
            break;
        }
    }
}

// Where each value of kCamposIBSCBS, and the IBS total, stand among the
// fields each item resets.
constexpr size_t LugarZerado(std::string_view campo) {
    for (size_t z = 0; z < std::size(kZeradosIBSCBS); ++z)
        if (campo == kZeradosIBSCBS[z]) return z;
    return std::size(kZeradosIBSCBS);
}
struct LugaresIBSCBS {
    size_t valor[kValoresIBSCBS];
    size_t total;
};
constexpr LugaresIBSCBS kLugaresIBSCBS = [] {
    LugaresIBSCBS r{};
    for (size_t i = 0; i < kValoresIBSCBS; ++i) r.valor[i] = LugarZerado(kCamposIBSCBS[i].campo);
    r.total = LugarZerado("VALOR_IBS");
    return r;
}();
constexpr bool TodosZerados() {
    for (size_t z : kLugaresIBSCBS.valor)
        if (z == std::size(kZeradosIBSCBS)) return false;
    return kLugaresIBSCBS.total < std::size(kZeradosIBSCBS);
}
static_assert(TodosZerados(), "every value an item's group gives is one each item resets");
static_assert(std::size(kZeradosIBSCBS) + 3 <= 32, "the fields each item resets are kept in one word");

}  // namespace

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::leIBSCBSItem(xml::Node IBSCBS) {
    const CamposLinhaMapeamento& l = *linha_;
    // Every reset field ends 0 and the situation, class and its register
    // empty, but for what the group gives; each is written once, and should
    // the reading stop midway, those not reached are reset too.
    constexpr size_t kZerados = std::size(kZeradosIBSCBS);
    db::Field* const limpos[] = {&l.CST_IBS_CBS, &l.ID_CCLASSTRIB_IBS_CBS, &l.CCLASS_TRIB};
    enum : size_t { kCst = kZerados, kId, kClasse };
    uint32_t pendentes = (uint32_t{1} << (kZerados + std::size(limpos))) - 1;
    auto restaura = [&] {
        for (size_t k = 0; k < kZerados + std::size(limpos); ++k)
            if (pendentes >> k & 1) {
                if (k < kZerados)
                    l.ibsZerados[k]->SetAsFloat(0);
                else
                    limpos[k - kZerados]->Clear();
            }
        pendentes = 0;
    };
    auto escrito = [&](size_t k) { pendentes &= ~(uint32_t{1} << k); };
    try {
        vTributacaoIBSCBS = TributacaoIBSCBS(edt_DataEmi->Date());
        if (vTributacaoIBSCBS && IBSCBS) {
            const bool cte = TipoDocumentoXML == "CTe";
            TextosIBSCBS textos;
            LeGrupoIBSCBS(IBSCBS, 0, cte, textos);
            l.CST_IBS_CBS.SetAsString(std::string(textos[kCstIBSCBS]));
            escrito(kCst);
            const std::string classe(textos[kClasseIBSCBS]);
            l.CCLASS_TRIB.SetAsString(classe);
            escrito(kClasse);
            if (!classe.empty()) {
                auto busca = [&] {
                    return BuscaValorCampo("KORVA_FIS.CCLASSTRIB", "ID_CCLASSTRIB", "CCLASS_TRIB", "",
                                           rtl::Variant(classe));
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
                escrito(kId);
            }
            for (size_t i = 0; i < kValoresIBSCBS; ++i) {
                if (cte && !kCamposIBSCBS[i].cte) continue;
                // An amount as the layout writes it needs no trimming first.
                const std::string_view texto = textos[i];
                double v = 0;
                l.ibsLidos[i]->SetAsFloat(DecimalXml(texto, v) ? v : ValorXmlEstrito(std::string(texto)));
                escrito(kLugaresIBSCBS.valor[i]);
            }
            l.VALOR_IBS.SetAsFloat(rtl::SimpleRoundTo(l.VALOR_IBS_UF.AsFloat() + l.VALOR_IBS_MUN.AsFloat(), -2));
            escrito(kLugaresIBSCBS.total);
        }
    } catch (...) {
        restaura();
        throw;
    }
    restaura();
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
