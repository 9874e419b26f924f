// The earlier screens' entry category and date: the exit check that shows
// the category, stores the first one accepted and builds the mapping rows
// once (one per NF-e det or CT-e component, the own side from the supplier's
// remembered products, the category's code mappings or CT-e parameters, or
// the entry-tax rules when the second generation has them on), the search,
// F3 and the hint of the two fields.
#include <string>
#include <vector>

#include "xmlimport/legacy/U_Mapeamento_XML_Anterior.h"

#include "frame/U_Consultas.h"
#include "frame/U_Funcoes.h"
#include "frame/U_KORVA.h"
#include "invoice/U_RegraImpostoEntrada.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/scope.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "xmlimport/U_Mapeamento_XML_Tela.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_xml.h"

namespace korva {

namespace {

std::string CategoriaCampo(db::Dataset& d, const char* campo) {
    db::Field* f = d.Active() && !d.IsEmpty() ? d.FindField(campo) : nullptr;
    return f && !f->IsNull() ? rtl::Trim(f->AsString()) : std::string();
}

double CategoriaNumero(db::Dataset& d, const char* campo) {
    db::Field* f = d.Active() && !d.IsEmpty() ? d.FindField(campo) : nullptr;
    return f && !f->IsNull() ? f->AsFloat() : 0;
}

// A number of the document into a float column, only when it has text; a
// text that is no number raises the conversion error.
void CategoriaValor(db::Dataset& d, const char* campo, const std::string& texto) {
    if (!rtl::Trim(texto).empty()) d.FieldByName(campo).SetAsFloat(leitura_xml::ValorXmlEstrito(texto));
}

std::string CategoriaSemMenosUm(const std::string& cst) { return rtl::StringReplace(cst, "-1", "", true); }

// The IPI mapping's key: the CST without its points, zeros on the left to three.
std::string CategoriaChaveIpi(const std::string& cst) {
    return rtl::PadLeft(rtl::StringReplace(cst, ".", "", true), 3, '0');
}

void CategoriaEdita(db::Dataset& d) {
    if (d.State() == db::dsBrowse) d.Edit();
}

// The value of a column as the text the copies convert.
std::string CategoriaTexto(db::Dataset& d, const char* campo) {
    const db::Field& f = d.FieldByName(campo);
    return f.IsNull() ? std::string() : rtl::Trim(f.AsString());
}

}  // namespace

void TF_Mapeamento_XML_Anterior::LigaEventosCategoria() {
    b_Pesquisa->OnClick = [this](ui::Component* s) { b_PesquisaClick(s); };
    if (!Intermediaria()) return;
    edt_CategoriaEntrada->OnChange = [this](ui::Component* s) { edt_CategoriaEntradaChange(s); };
    edt_Data->OnChange = [this](ui::Component* s) { edt_DataPropertiesChange(s); };
}

bool TF_Mapeamento_XML_Anterior::PreenchimentoPendente() const {
    return mapeamento_xml::PreenchimentoPendente(edt_Data->IsEmpty(), edt_CategoriaEntrada->Text());
}

void TF_Mapeamento_XML_Anterior::edt_CategoriaEntradaChange(ui::Component*) {
    if (lbPreenchimento) lbPreenchimento->Visible = PreenchimentoPendente();
}

void TF_Mapeamento_XML_Anterior::edt_DataPropertiesChange(ui::Component*) {
    if (lbPreenchimento) lbPreenchimento->Visible = PreenchimentoPendente();
}

void TF_Mapeamento_XML_Anterior::edt_DataPropertiesEditValueChanged(ui::Component*) {
    if (lbPreenchimento) lbPreenchimento->Visible = PreenchimentoPendente();
}

void TF_Mapeamento_XML_Anterior::b_PesquisaClick(ui::Component* Sender) {
    if (Sender != b_Pesquisa) return;
    const rtl::Variant codigo = mapeamento_xml::PesquisaCategoriaEntrada();
    if (codigo.IsNullOrEmpty()) return;
    edt_CategoriaEntrada->Text = rtl::FormatFloat("0", codigo.AsFloat());
    edt_CategoriaEntradaExit(this);
}

// ---------------------------------------------------------------- the category exit

void TF_Mapeamento_XML_Anterior::edt_CategoriaEntradaExit(ui::Component*) {
    const std::string texto = rtl::Trim(edt_CategoriaEntrada->Text());
    {
        const rtl::Variant d = texto.empty() ? rtl::Null()
                                             : BuscaValorCampo("KORVA_MAT.CATEGORIA_NOTA_ENTRADA", "DESCRICAO",
                                                               "SEQUENCIAL_CATEGORIA_ENTRADA", "", rtl::Variant(texto));
        lblCategoria->Caption = d.IsNullOrEmpty() ? std::string() : d.AsString();
    }
    const double categoria = ConverteTextoValor(texto, 0);
    if (categoria > 0) {
        if (old_Categoria == 0) {
            q_CategoriaEntrada->Close();
            q_CategoriaEntrada->ParamByName("SEQUENCIAL_CATEGORIA_ENTRADA").SetAsFloat(rtl::StrToFloat(texto));
            q_CategoriaEntrada->Open();
            if (q_CategoriaEntrada->IsEmpty()) {
                ui::Application->MessageBox(
                    (Intermediaria() ? nNF + " - " : std::string()) + "Categoria de entrada não cadastrada",
                    ".:: Informação ::.", ui::MB_OK | ui::MB_ICONINFORMATION);
                // A screen the batch drives is not displayed: nothing to focus,
                // and the handler ends the same silent way.
                if (edt_CategoriaEntrada->CanFocus()) edt_CategoriaEntrada->SetFocus();
                rtl::Abort();
            }
            SeqCategoriaEntrada = rtl::Variant(categoria);
            old_Categoria = categoria;
            if (Intermediaria())
                vObrigatorioTituloPagar = static_cast<int>(CategoriaNumero(*q_CategoriaEntrada, "OBRIGATORIO_TITULO_PAGAR"));
            buscaDeParaCategoria();
            if (Intermediaria()) atualizaListaOrdensCompra();
        }
        geraTitulosAutomaticos();
    }
    if (!Intermediaria()) return;
    lbPreenchimento->Visible = PreenchimentoPendente();
    HabilitaDesabilitaColunasImpostoAuto();
}

// ---------------------------------------------------------------- the grid build

void TF_Mapeamento_XML_Anterior::buscaDeParaCategoria() {
    if (Intermediaria() && ConverteTextoValor(rtl::Trim(edt_CategoriaEntrada->Text()), 0) <= 0) return;
    const bool automatico = Intermediaria() && vImpostoEntradaAutomatico;
    // The rules of the category are read once for all the document's rows.
    MemoriaRegrasEntrada regras;
    {
        // The rows before the one that stopped stay; the half-built one goes.
        rtl::ScopeFail desfaz([&] {
            if (RxMemoryData->State() == db::dsInsert) RxMemoryData->Cancel();
        });
        if (tipoDocumento == "NFe")
            ConstroiLinhasNFe(automatico);
        else
            ConstroiLinhasCTe(automatico);
    }
    if (btnVisualizaRegrasImpostos) btnVisualizaRegrasImpostos->Visible = automatico;
}

void TF_Mapeamento_XML_Anterior::MapeiaProdutoFornecedor(const std::string& cProd) {
    db::MemTable& d = *RxMemoryData;
    if (!mapeamento_xml::AbreMaterialFornecedor(*Q_MaterialFornecedor, d, cProd, CNPJEmitente)) {
        IdClassificacaoFiscal = 0;
        return;
    }
    IdClassificacaoFiscal =
        Intermediaria() ? static_cast<int>(CategoriaNumero(*Q_MaterialFornecedor, "ID_CLASSIFICACAO_FISCAL")) : 0;
    d.FieldByName("ProdutoPara").SetAsString(CategoriaCampo(*Q_MaterialFornecedor, "CODIGO_MATERIAL"));
    // The product fill stored the row: back into editing.
    CategoriaEdita(d);
}

void TF_Mapeamento_XML_Anterior::ConstroiLinhasNFe(bool automatico) {
    db::MemTable& d = *RxMemoryData;
    const double categoria = SeqCategoriaEntrada.AsFloat();
    const bool v2 = Intermediaria();
    if (v2) {
        const rtl::Variant q = BuscaValorCampo("KORVA_MAT.CATEGORIA_NOTA_ENTRADA", "INFORMAR_QTDE_AUX_MOV_ESTOQUE",
                                               "SEQUENCIAL_CATEGORIA_ENTRADA", "",
                                               rtl::Variant(rtl::Trim(edt_CategoriaEntrada->Text())));
        calcula_qtd = q.IsNullOrEmpty() ? 0 : q.AsFloat();
    }
    for (xml::Node det = leitura_xml::Filho(InfDocumento(), "det"); det; det = det.Next()) {
        if (det.Name() != "det") continue;
        xml::Node prod = leitura_xml::Filho(det, "prod"), imposto = leitura_xml::Filho(det, "imposto");
        auto texto = [&](const char* nome) { return leitura_xml::Texto(prod, nome); };
        d.Append();
        d.FieldByName("ProdutoDe").SetAsString(texto("cProd"));
        d.FieldByName("ProdutoDescricao").SetAsString(rtl::LeftStr(texto("xProd"), 40));
        if (v2) d.FieldByName("id_item").SetAsInteger(rtl::StrToIntDef(rtl::Trim(det.Attribute("nItem")), 0));
        CategoriaValor(d, "ProdutoQtde", texto("qCom"));
        d.FieldByName("UnidadeMedida").SetAsString(texto("uCom"));
        CategoriaValor(d, "ProdutoUnitario", texto("vUnCom"));
        CategoriaValor(d, "ProdutoValor", texto("vProd"));
        if (v2) {
            CategoriaValor(d, "ValorFrete", texto("vFrete"));
            CategoriaValor(d, "DescontoItem", texto("vDesc"));
            CategoriaValor(d, "DespesasAcessorias", texto("vOutro"));
            mapeamento_xml::ValorLiquidoItem(d);
            const std::string pedido = rtl::Trim(texto("xPed"));
            if (!pedido.empty()) {
                RxMemoryOrdemCompra->Append();
                RxMemoryOrdemCompra->FieldByName("NUMERO_ORDEM_COMPRA").SetAsString(pedido);
                RxMemoryOrdemCompra->Post();
            }
        }
        d.FieldByName("CfopDe").SetAsString(texto("CFOP"));

        MapeiaProdutoFornecedor(texto("cProd"));

        leGrupoICMS(leitura_xml::Filho(imposto, "ICMS"));
        d.FieldByName("IcmsDe").SetAsString(CategoriaSemMenosUm(CstICMS));
        if (automatico) {
            AplicaRegraICMS(true);
        } else {
            d.FieldByName("CfopPara")
                .SetAsString(mapeamento_xml::DePara(*Q_NatOperacao,
                                                    rtl::Variant(ConverteTextoValor(CategoriaTexto(d, "CfopDe"), 0)),
                                                    categoria));
            d.FieldByName("IcmsPara").SetAsString(mapeamento_xml::DePara(*Q_STIcmsPara, rtl::Variant(CstICMS), categoria));
        }

        leGrupoIPI(leitura_xml::Filho(imposto, "IPI"));
        d.FieldByName("IpiDe").SetAsString(CategoriaSemMenosUm(CstIPI));
        if (automatico)
            AplicaRegraIPI();
        else
            d.FieldByName("IpiPara").SetAsString(
                mapeamento_xml::DePara(*Q_IPIPara, rtl::Variant(CategoriaChaveIpi(CstIPI)), categoria));

        leGrupoPISCOFINS(leitura_xml::Filho(imposto, "COFINS"), "COFINS");
        d.FieldByName("CofinsDe").SetAsString(CategoriaSemMenosUm(CstCOFINS));
        leGrupoPISCOFINS(leitura_xml::Filho(imposto, "PIS"), "PIS");
        // The PIS CST is the one shown.
        d.FieldByName("CofinsDe").SetAsString(CategoriaSemMenosUm(CstPIS));
        if (automatico) {
            AplicaRegraPISCOFINS();
        } else {
            CategoriaValor(d, "AliquotaCofins", AliquotaCOFINS);
            CategoriaValor(d, "BaseCalculoCofins", BaseCOFINS);
            CategoriaValor(d, "ValorCofins", ValorCOFINS);
            CategoriaValor(d, "AliquotaPis", AliquotaPIS);
            CategoriaValor(d, "BaseCalculoPIS", BasePIS);
            CategoriaValor(d, "ValorPIS", ValorPIS);
            d.FieldByName("CofinsPara")
                .SetAsString(mapeamento_xml::DePara(*Q_PISCofinsPara, rtl::Variant(CstCOFINS), categoria));
            // The ICMS and IPI the supplier declared; with the rules on, the bases and values stay empty.
            mapeamento_xml::EscreveImpostosDeclarados(
                d, {AliquotaICMS, AliquotaICMSST, AliquotaIPI, BaseICMS, BaseICMSST, BaseIPI, ValorICMS, ValorICMSST,
                    ValorIPI});
        }
        if (!v2) {
            CategoriaValor(d, "ValorFrete", texto("vFrete"));
            CategoriaValor(d, "DescontoItem", texto("vDesc"));
            CategoriaValor(d, "DespesasAcessorias", texto("vOutro"));
            d.FieldByName("UnidadeMedida").SetAsString(texto("uCom"));
        }
        d.Post();
    }
}

void TF_Mapeamento_XML_Anterior::ConstroiLinhasCTe(bool automatico) {
    db::MemTable& d = *RxMemoryData;
    const xml::Node inf = InfDocumento();
    const double categoria = SeqCategoriaEntrada.AsFloat();
    const bool v2 = Intermediaria();
    std::vector<xml::Node> componentes;
    for (xml::Node c = leitura_xml::Filho(leitura_xml::Filho(inf, "vPrest"), "Comp"); c; c = c.Next())
        if (c.Name() == "Comp") componentes.push_back(c);
    const size_t linhas = componentes.empty() ? 1 : componentes.size();
    // What the fallback's lookup found last in this run, for the rows it does not find.
    std::string unidade, material, descricaoMaterial, cstPisCofins;
    double aliquotaPis = 0;

    auto cfopPara = [&] {
        return mapeamento_xml::DePara(*Q_NatOperacao,
                                      rtl::Variant(ConverteTextoValor(CategoriaTexto(d, "CfopDe"), 0)), categoria);
    };
    auto leIcms = [&] {
        d.FieldByName("CfopDe").SetAsString(leitura_xml::Texto(inf, "ide/CFOP"));
        leGrupoICMSCTe(leitura_xml::Filho(inf, "imp"));
        d.FieldByName("IcmsDe").SetAsString(CategoriaSemMenosUm(CstICMS));
    };
    auto regras = [&] {
        AplicaRegraICMS(false);
        AplicaRegraIPI();
        AplicaRegraPISCOFINS();
    };
    for (size_t i = 0; i < linhas; ++i) {
        const bool unica = componentes.empty();
        d.Append();
        d.FieldByName("ProdutoDe").SetAsString("");
        if (v2) d.FieldByName("id_item").SetAsInteger(static_cast<int>(i));
        d.FieldByName("ProdutoDescricao")
            .SetAsString(rtl::LeftStr(unica ? std::string("FRETE") : leitura_xml::Texto(componentes[i], "xNome"), 40));
        const std::string valor =
            unica ? leitura_xml::Texto(inf, "vPrest/vTPrest") : leitura_xml::Texto(componentes[i], "vComp");
        CategoriaValor(d, "ProdutoUnitario", valor);
        CategoriaValor(d, "ProdutoValor", valor);
        if (v2) d.FieldByName("ProdutoValorLiquido").SetValue(d.FieldByName("ProdutoValor").Value());
        d.FieldByName("ProdutoQtde").SetAsFloat(1);
        const std::string descricao = CategoriaTexto(d, "ProdutoDescricao");

        db::Query p("Data_Base");
        mapeamento_xml::AbreParametroCTe(p, categoria, descricao);
        if (!p.IsEmpty()) {
            if (v2) IdClassificacaoFiscal = static_cast<int>(CategoriaNumero(p, "ID_CLASSIFICACAO_FISCAL"));
            d.FieldByName("UnidadeMedida").SetAsString(CategoriaCampo(p, "UNIDADE_MEDIDA"));
            d.FieldByName("ProdutoPara").SetAsString(CategoriaCampo(p, "CODIGO_MATERIAL"));
            CategoriaEdita(d);
            d.FieldByName("DescricaoProdutoPara").SetAsString(CategoriaCampo(p, "MATERIAL_DESCRICAO_DE"));
            leIcms();
            if (!v2) d.FieldByName("CfopPara").SetAsString(cfopPara());
            d.FieldByName("IcmsPara").SetAsString(CategoriaCampo(p, "CST_ICMS"));
            d.FieldByName("IpiPara").SetAsString(CategoriaCampo(p, "CST_IPI"));
            d.FieldByName("CofinsPara").SetAsString(CategoriaCampo(p, "CST_PIS_COFINS"));
            for (const auto& [campo, coluna] : {std::pair{"AliquotaIPI", "ALIQUOTA_IPI"}, {"AliquotaPis", "ALIQUOTA_PIS"},
                                                {"AliquotaCofins", "ALIQUOTA_COFINS"}, {"AliquotaIcms", "ALIQUOTA_ICMS"}})
                d.FieldByName(campo).SetAsFloat(CategoriaNumero(p, coluna));
            if (automatico) {
                regras();
            } else {
                if (v2) d.FieldByName("CfopPara").SetAsString(cfopPara());
                const std::string icms = mapeamento_xml::DePara(*Q_STIcmsPara, rtl::Variant(CstICMS), categoria);
                if (!icms.empty()) d.FieldByName("IcmsPara").SetAsString(icms);
            }
            // The supplier's bases and values stay out of the row.
            d.Post();
            continue;
        }

        auto s = ConsultaAberta(
            "SELECT T.UNIDADE_MEDIDA, T.CODIGO_MATERIAL, T.CST_ICMS, T.ALIQUOTA_ICMS, T.CST_IPI, T.ALIQUOTA_IPI,\n"
            "       T.CST_PIS_COFINS, T.ALIQUOTA_PIS, T.ALIQUOTA_COFINS, M.NOME, M.APLICACAO_DIRETA,\n"
            "       M.ID_CLASSIFICACAO_FISCAL\n"
            "  FROM KORVA_MAT.PARAMETRO_IMPORT_XML_CTE T\n"
            "  JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = T.CODIGO_MATERIAL\n"
            " WHERE T.SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA AND T.MATERIAL_DESCRICAO_DE = :DESCRICAO",
            {{"CATEGORIA", categoria}, {"DESCRICAO", rtl::UpperCase(descricao)}});
        const bool achou = !s->IsEmpty();
        if (achou) {
            IdClassificacaoFiscal = v2 ? static_cast<int>(CategoriaNumero(*s, "ID_CLASSIFICACAO_FISCAL")) : 0;
            unidade = CategoriaCampo(*s, "UNIDADE_MEDIDA");
            material = CategoriaCampo(*s, "CODIGO_MATERIAL");
            descricaoMaterial = rtl::StringReplace(CategoriaCampo(*s, "NOME"), "Ç", "C", true);
            cstPisCofins = CategoriaCampo(*s, "CST_PIS_COFINS");
            aliquotaPis = CategoriaNumero(*s, "ALIQUOTA_PIS");
        } else {
            IdClassificacaoFiscal = 0;
        }
        d.FieldByName("UnidadeMedida").SetAsString(unidade);
        d.FieldByName("ProdutoPara").SetAsString(material);
        CategoriaEdita(d);
        d.FieldByName("DescricaoProdutoPara").SetAsString(descricaoMaterial);
        if (achou)
            d.FieldByName("AplicacaoDireta").SetAsFloat(CategoriaNumero(*s, "APLICACAO_DIRETA"));
        else
            d.FieldByName("AplicacaoDireta").Clear();
        leIcms();
        if (achou) {
            CstIPI = CategoriaCampo(*s, "CST_IPI");
            AliquotaIPI = CategoriaCampo(*s, "ALIQUOTA_IPI");
        } else {
            CstIPI = "053";
            AliquotaIPI = "0";
        }
        BaseIPI = ValorIPI = "0";
        d.FieldByName("IpiDe").SetAsString(CstIPI);
        const std::string chaveIpi = CategoriaChaveIpi(CstIPI);
        if (automatico) {
            regras();
            for (const char* c : {"BaseCalculoCofins", "ValorCofins", "BaseCalculoPIS", "ValorPIS"})
                d.FieldByName(c).SetAsFloat(0);
            CstPIS.clear();
        } else {
            d.FieldByName("CfopPara").SetAsString(cfopPara());
            std::string icms = mapeamento_xml::DePara(*Q_STIcmsPara, rtl::Variant(CstICMS), categoria);
            if (icms.empty() && achou) {
                icms = CategoriaCampo(*s, "CST_ICMS");
                AliquotaICMS = CategoriaCampo(*s, "ALIQUOTA_ICMS");
            }
            d.FieldByName("IcmsPara").SetAsString(icms);
            std::string ipi = mapeamento_xml::DePara(*Q_IPIPara, rtl::Variant(chaveIpi), categoria);
            if (ipi.empty() && achou) ipi = CategoriaCampo(*s, "CST_IPI");
            if (!ipi.empty()) d.FieldByName("IpiPara").SetAsString(ipi);
            CstCOFINS.clear();
            CstPIS.clear();
            d.FieldByName("CofinsDe").Clear();
            for (const char* c : {"BaseCalculoCofins", "ValorCofins", "BaseCalculoPIS", "ValorPIS"})
                d.FieldByName(c).SetAsFloat(0);
            if (achou) {
                d.FieldByName("AliquotaCofins").SetAsFloat(CategoriaNumero(*s, "ALIQUOTA_COFINS"));
                d.FieldByName("AliquotaPis").SetAsFloat(CategoriaNumero(*s, "ALIQUOTA_PIS"));
                d.FieldByName("CofinsPara").SetAsString(CategoriaCampo(*s, "CST_PIS_COFINS"));
            } else {
                d.FieldByName("AliquotaCofins").SetAsFloat(0);
                d.FieldByName("AliquotaPis").SetAsFloat(aliquotaPis);
                d.FieldByName("CofinsPara").SetAsString(cstPisCofins);
            }
            mapeamento_xml::EscreveImpostosDeclarados(
                d, {AliquotaICMS, AliquotaICMSST, AliquotaIPI, BaseICMS, BaseICMSST, BaseIPI, ValorICMS, ValorICMSST,
                    ValorIPI});
        }
        for (const char* c : {"ValorFrete", "DescontoItem", "DespesasAcessorias"}) d.FieldByName(c).SetAsFloat(0);
        d.FieldByName("UnidadeMedida").Clear();
        d.Post();
    }
}

// ---------------------------------------------------------------- entry-tax rules (second generation)

int TF_Mapeamento_XML_Anterior::EnquadramentoDaRegra(std::string& descricao) const {
    // A return is the customer's, any other entry the supplier's.
    if (CategoriaNumero(*q_CategoriaEntrada, "DEVOLUCAO") == 1) {
        descricao = EnquadramentoClienteDescricao;
        return EnquadramentoCliente;
    }
    descricao = EnquadramentoFornecedorDescricao;
    return EnquadramentoFornecedor;
}

mapeamento_xml::ItemSemRegra TF_Mapeamento_XML_Anterior::ItemDaRegra(const std::string& enquadramento) const {
    mapeamento_xml::ItemSemRegra i;
    i.Produto = CategoriaTexto(*RxMemoryData, "ProdutoPara");
    i.Descricao = CategoriaTexto(*RxMemoryData, "ProdutoDescricao");
    i.Categoria = rtl::FormatFloat("0", SeqCategoriaEntrada.AsFloat());
    i.CategoriaDescricao = CategoriaCampo(*q_CategoriaEntrada, "Descrição");
    mapeamento_xml::EmitenteDaRegra(*this, i, enquadramento);
    return i;
}

namespace {

// One rule's lookup and the writing of its values. A missing rule shows its
// warning; any other failure its error box; either way the mapping stops
// there (the silent abort), the rows before it kept, and the screen stays
// open for the clerk to see why.
template <typename F>
void CategoriaComRegra(const char* imposto, F&& aplica) {
    try {
        aplica();
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ui::MessageDlg(std::string("Ocorreu um erro ao buscar as Regras de Impostos de ") + imposto + ": \r" + e.what(),
                       ui::MsgDlgType::mtError, ui::mbOK);
        rtl::Abort();
    }
}

[[noreturn]] void CategoriaSemRegra(const std::string& texto) {
    ui::MessageDlg(texto, ui::MsgDlgType::mtWarning, ui::mbOK);
    rtl::Abort();
}

double CategoriaRegraValor(const TRetornaRegra& r, size_t i) {
    return i < r.size() && !r[i].IsNullOrEmpty() ? r[i].AsFloat() : 0;
}

rtl::Variant CategoriaRegraCampo(const TRetornaRegra& r, size_t i) { return i < r.size() ? r[i] : rtl::Null(); }

}  // namespace

void TF_Mapeamento_XML_Anterior::AplicaRegraICMS(bool reducao) {
    CategoriaComRegra("ICMS", [&] {
        std::string enquadramento;
        const int e = EnquadramentoDaRegra(enquadramento);
        const TRetornaRegra r =
            BuscaRegraICMSEntrada(static_cast<int>(SeqCategoriaEntrada.AsFloat()), UF, UfEmpresa,
                                  NaturezaEstabelecimento, e, IdClassificacaoFiscal, edt_Data->Date());
        if (!RegraEncontrada(r)) CategoriaSemRegra(mapeamento_xml::TextoSemRegraICMS(ItemDaRegra(enquadramento)));
        db::MemTable& d = *RxMemoryData;
        d.FieldByName("id_parametro_imp_ent_ICMS").SetValue(r[0]);
        d.FieldByName("CfopPara").SetAsString(mapeamento_xml::CodigoRegra(CategoriaRegraCampo(r, 8), 4));
        d.FieldByName("IcmsPara").SetAsString(mapeamento_xml::CodigoRegra(CategoriaRegraCampo(r, 9), 3));
        d.FieldByName("AliquotaIcms").SetAsFloat(CategoriaRegraValor(r, 10));
        if (reducao) d.FieldByName("ReducaoIcms").SetAsFloat(CategoriaRegraValor(r, 11));
    });
}

void TF_Mapeamento_XML_Anterior::AplicaRegraIPI() {
    CategoriaComRegra("IPI", [&] {
        const TRetornaRegra r = BuscaRegraIPIEntrada(static_cast<int>(SeqCategoriaEntrada.AsFloat()),
                                                     IdClassificacaoFiscal, static_cast<int>(IdEntidade),
                                                     edt_Data->Date());
        if (!RegraEncontrada(r)) CategoriaSemRegra(mapeamento_xml::TextoSemRegraIPI(ItemDaRegra({})));
        db::MemTable& d = *RxMemoryData;
        d.FieldByName("id_parametro_imp_ent_IPI").SetValue(r[0]);
        d.FieldByName("IpiPara").SetAsString(mapeamento_xml::CodigoRegra(CategoriaRegraCampo(r, 5), 3));
        d.FieldByName("AliquotaIPI").SetAsFloat(CategoriaRegraValor(r, 6));
    });
}

void TF_Mapeamento_XML_Anterior::AplicaRegraPISCOFINS() {
    CategoriaComRegra("PISCOFINS", [&] {
        std::string enquadramento;
        const int e = EnquadramentoDaRegra(enquadramento);
        const TRetornaRegra r = BuscaRegraPISCOFINSEntrada(static_cast<int>(SeqCategoriaEntrada.AsFloat()),
                                                           IdClassificacaoFiscal, e, static_cast<int>(IdEntidade),
                                                           edt_Data->Date());
        if (!RegraEncontrada(r)) CategoriaSemRegra(mapeamento_xml::TextoSemRegraPISCOFINS(ItemDaRegra(enquadramento)));
        db::MemTable& d = *RxMemoryData;
        d.FieldByName("id_parametro_imp_ent_PISCOFINS").SetValue(r[0]);
        d.FieldByName("CofinsPara").SetAsString(mapeamento_xml::CodigoRegra(CategoriaRegraCampo(r, 8), 2));
        d.FieldByName("AliquotaPis").SetAsFloat(CategoriaRegraValor(r, 9));
        d.FieldByName("AliquotaCofins").SetAsFloat(CategoriaRegraValor(r, 10));
    });
}

}  // namespace korva
