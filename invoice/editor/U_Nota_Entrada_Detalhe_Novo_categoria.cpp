// The invoice's entry category as the editor's switchboard: the category
// search, and the application of a category (`DBEdit28Exit`) that decides
// the tabs and panels, the party (supplier or client), the species, series
// and number, and the switches that the save, the close and the item rules
// read later. The show applies the header's category once; each exit from
// the category edit or each choice in the search applies it again.
//
// A category that does not exist or is not offered to the user raises no
// message here: its name is blanked and the layout stays as it was; the save
// refuses it.
#include <string>

#include "frame/forms/U_Campos.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/db/database.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

// Writes the value only when it differs, so that applying a category to a
// stored invoice does not count as a change of it.
void Poe(db::Field& f, const rtl::Variant& v) {
    if (v.IsNullOrEmpty() ? f.IsNull() : (!f.IsNull() && f.AsString() == v.AsString())) return;
    if (v.IsNullOrEmpty())
        f.Clear();
    else
        f.SetValue(v);
}


int Flag(const db::Query& q, const char* coluna) {
    const db::Field* f = q.FindField(coluna);
    return f && !f->IsNull() ? static_cast<int>(f->AsInteger()) : 0;
}

// True while the application moves the focus on from the category edit.
bool movendoFoco = false;

// The categories offered to the database user: active, and unrestricted or
// granted to the user.
const char* const kCategoriaOferecida =
    " WHERE NVL(C.ATIVA, 0) = 1"
    "   AND (NVL(C.UTILIZA_PERMISSAO_USUARIO, 0) = 0"
    "        OR EXISTS (SELECT 1 FROM KORVA_MAT.CATEGORIA_ENTRADA_USUARIO CU"
    "                    WHERE CU.SEQUENCIAL_CATEGORIA_ENTRADA = C.SEQUENCIAL_CATEGORIA_ENTRADA"
    "                      AND UPPER(CU.USUARIO) = UPPER(USER)))";

// The company's series and species of the invoices it issues itself.
struct ParametrosProprios {
    int controlaNumeracao = 0;
    rtl::Variant serieMateriaPrima, especieMateriaPrima;
    rtl::Variant serieDevolucao, especieDevolucao;
    rtl::Variant serieProdutorRural, especieProdutorRural;
};

ParametrosProprios LeParametrosProprios(double empresa) {
    auto p = ConsultaAberta(
        "SELECT /*PRG #1754*/ NVL(CONTROLA_NUMERACAO_NOTA, 0) CONTROLA_NUMERACAO_NOTA,\n"
        "       SERIE_MATERIA_PRIMA, ESPECIE_MATERIA_PRIMA, SERIE_DEVOLUCAO_SAIDA, ESPECIE_DEVOLUCAO_SAIDA,\n"
        "       SERIE_NFE_ENT_PRODUTOR_RURAL, ESPECIE_NFE_ENT_PRODUTOR_RURAL\n"
        "  FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :codigo_empresa",
        {{"codigo_empresa", empresa}});
    ParametrosProprios r;
    if (p->IsEmpty()) return r;
    r.controlaNumeracao = Flag(*p, "CONTROLA_NUMERACAO_NOTA");
    r.serieMateriaPrima = p->FieldByName("SERIE_MATERIA_PRIMA").Value();
    r.especieMateriaPrima = p->FieldByName("ESPECIE_MATERIA_PRIMA").Value();
    r.serieDevolucao = p->FieldByName("SERIE_DEVOLUCAO_SAIDA").Value();
    r.especieDevolucao = p->FieldByName("ESPECIE_DEVOLUCAO_SAIDA").Value();
    r.serieProdutorRural = p->FieldByName("SERIE_NFE_ENT_PRODUTOR_RURAL").Value();
    r.especieProdutorRural = p->FieldByName("ESPECIE_NFE_ENT_PRODUTOR_RURAL").Value();
    return r;
}

// The default series of a document model as the header takes it: the
// number written in the model's series format, leading blanks trimmed;
// without a format the number as it is.
rtl::Variant SerieDoModelo(const rtl::Variant& padrao, const rtl::Variant& formato) {
    if (padrao.IsNullOrEmpty()) return rtl::Null();
    if (formato.IsNullOrEmpty()) return rtl::Variant(padrao.AsString());
    return rtl::Variant(rtl::TrimLeft(rtl::FormatFloat(formato.AsString(), padrao.AsFloat())));
}

}  // namespace

void TF_Nota_Entrada_Detalhe_Novo::LigaCategoria() {
    b_categoria->OnClick = [this](ui::Component* s) { b_categoriaClick(s); };
    DBEdit28->SearchButton = b_categoria;
    DBEdit28->OnExit = [this](ui::Component* s) { DBEdit28Exit(s); };
}

void TF_Nota_Entrada_Detalhe_Novo::b_categoriaClick(ui::Component* Sender) {
    if (!Editando()) return;
    MainTable->FieldByName("CODIGO_FUNCIONARIO").Clear();
    MainTable->FieldByName("NOME").Clear();
    if (!DBEdit28->CanFocus() || !F_PesquisaGlobal) return;
    FocusControl(DBEdit28);
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL.Clear();
    F_PesquisaGlobal->Query->SQL.Add(
        "SELECT /*PRG #1754*/ C.DESCRICAO \"Descrição\", C.SEQUENCIAL_CATEGORIA_ENTRADA \"Código\"\n"
        "  FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA C");
    F_PesquisaGlobal->Query->SQL.Add(kCategoriaOferecida);
    F_PesquisaGlobal->Query->SQL.Add(" ORDER BY C.DESCRICAO");
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = false;
    const rtl::Variant escolhida = F_PesquisaGlobal->Open();
    if (escolhida.IsNullOrEmpty()) return;
    MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").SetAsFloat(escolhida.AsFloat());
    DBEdit28Exit(Sender);
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit28Exit(ui::Component* Sender) {
    if (movendoFoco) return;
    db::Query& nota = *MainTable;
    auto campo = [&nota](const char* nome) -> db::Field& { return nota.FieldByName(nome); };
    const double empresa = campo("CODIGO_EMPRESA").AsFloat();
    const rtl::Variant categoria = campo("SEQUENCIAL_CATEGORIA_ENTRADA").Value();
    TF_Nota_Entrada_Novo* registro = F_Nota_Entrada_Novo;
    auto reabreParametros = [&] {
        Q_Parametros->Close();
        Q_Parametros->ParamByName("codigo_empresa").SetAsFloat(empresa);
        Q_Parametros->Open();
    };

    // 1
    reabreParametros();
    auto cat = ConsultaAberta(
        "SELECT /*PRG #1754*/ C.*, M.CODIGO_MODELO_DOCUMENTO CODIGO_MODELO, M.DESCRICAO DESCRICAO_MODELO,\n"
        "       M.SERIE_PADRAO, M.FORMATO_SERIE, M.ESPECIE_PADRAO\n"
        "  FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA C\n"
        "  LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = C.ID_MODELO_DOCUMENTO_EFD\n"
        " WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = :sequencial_categoria_entrada",
        {{"sequencial_categoria_entrada", categoria.IsNullOrEmpty() ? rtl::Variant(-1) : categoria}});
    const bool existe = !cat->IsEmpty();
    auto flag = [&cat](const char* coluna) { return Flag(*cat, coluna); };
    if (existe) {
        v_atualiza_boletim = flag("IMPRIME_NOTA_DEVOLUCAO") == 0;
        NFE_transferenciaICMS = flag("NOTA_TRANSFERENCIA_ICMS");
        NFeEstorno = flag("NFE_ESTORNO");
    }

    // 2: a header in browse keeps the layout it had
    if (!Editando()) return;
    const bool inserindo = Inserindo();

    // 3
    tsDocumentosRelacionados->TabVisible = false;
    // The stored invoice's own category, or none for a new one.
    const rtl::Variant guardada = inserindo ? rtl::Null() : campo("SEQUENCIAL_CATEGORIA_ENTRADA").OldValue();
    const bool trocada = inserindo || guardada.IsNullOrEmpty() != categoria.IsNullOrEmpty() ||
                         (!categoria.IsNullOrEmpty() && guardada.AsFloat() != categoria.AsFloat());
    if (trocada) {
        db::Query oferecida("Data_Base");
        oferecida.SQL.SetText(
            "SELECT /*PRG #1754*/ SUBSTR(C.DESCRICAO, 1, 40) DESCRICAO, C.NOTA_COMPLEMENTO\n"
            "  FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA C");
        oferecida.SQL.Add(kCategoriaOferecida);
        oferecida.SQL.Add("   AND C.SEQUENCIAL_CATEGORIA_ENTRADA = :sequencial_categoria_entrada");
        oferecida.ParamByName("sequencial_categoria_entrada")
            .SetValue(categoria.IsNullOrEmpty() ? rtl::Variant(-1) : categoria);
        oferecida.Open();
        // The flag goes to the header's copy of the category's flag: the
        // header's own NOTA_COMPLEMENTO is the number of the origin invoice.
        Poe(campo("NOME_CATEGORIA"), oferecida.IsEmpty() ? rtl::Null() : oferecida.FieldByName("DESCRICAO").Value());
        Poe(campo("CATEGORIA_NOTA_COMPLEMENTO"),
            oferecida.IsEmpty() ? rtl::Null() : oferecida.FieldByName("NOTA_COMPLEMENTO").Value());
    }

    // 4
    vInformarQtdeAuxMovEstoque =
        existe && registro && registro->vCalculoFaturamento == "METODO_M" ? flag("INFORMAR_QTDE_AUX_MOV_ESTOQUE") : 0;
    if (!existe) return;

    // 5
    vNFE_Produtor_Rural = flag("NFE_PRODUTOR_RURAL");
    utiliza_registroc100 = flag("EFD_REGISTROC100");
    vObrigatorioTituloPagar = flag("OBRIGATORIO_TITULO_PAGAR");
    vRealizaApontamentoRetornoNotaRemessa = flag("REALIZAR_APONTAMENTO_RET_REM");
    utilizaQuantidadeCaixa = flag("UTILIZA_QUANTIDADE_CAIXA");
    valida_comissao = flag("VALIDA_COMISSAO") == 1;
    valida_comissao_compra = flag("VALIDA_COMISSAO_COMPRA") == 1;
    valida_fechamento_frete_compra = flag("VALIDA_FECHAMENTO_FRETE_COMPRA") == 1;
    vNF_Frete = flag("FRETE");
    FsolicitarBoletimOcorrencia = flag("SOLICITAR_BOLETIM_OCORRENCIA");
    const int devolucao = flag("DEVOLUCAO");
    const int emitePropria = flag("IMPRIME_NOTA_DEVOLUCAO");
    const ParametrosProprios proprios = LeParametrosProprios(empresa);
    auto aplicaProdutorRural = [&] {
        if (vNFE_Produtor_Rural != 1) return;
        Poe(campo("ESPECIE"), proprios.especieProdutorRural);
        Poe(campo("SERIE"), proprios.serieProdutorRural);
    };

    // 6
    if (inserindo) {
        Poe(campo("EH_FRETE"), rtl::Variant(static_cast<double>(vNF_Frete)));
        Poe(campo("CREDITO_CIAP"), rtl::Variant(static_cast<double>(flag("CREDITO_CIAP"))));
        Poe(campo("EXIGE_OS_MNT_APLICACAO_DIRETA"), rtl::Variant(static_cast<double>(flag("EXIGE_OS_MNT_APLICACAO_DIRETA"))));
    }
    Poe(campo("IMPRIME_NOTA"), rtl::Variant(static_cast<double>(emitePropria)));
    if (inserindo) {
        Poe(campo("CODIGO_MODELO_DOCUMENTO"), cat->FieldByName("CODIGO_MODELO").Value());
        Poe(campo("DESCRICAO_MODELO_DOCUMENTO"), cat->FieldByName("DESCRICAO_MODELO").Value());
        Poe(campo("ID_MODELO_DOCUMENTO_EFD"), cat->FieldByName("ID_MODELO_DOCUMENTO_EFD").Value());
        Poe(campo("SERIE"), 
            SerieDoModelo(cat->FieldByName("SERIE_PADRAO").Value(), cat->FieldByName("FORMATO_SERIE").Value()));
        v_codigo_modelo_documento_old = campo("CODIGO_MODELO_DOCUMENTO").AsString();
    }

    // 7
    ExibeChaveAcesso();

    // 8: an asset-credit category takes no totals and no payables of its own
    v_credito_icms_ativo_permanente = flag("CREDITO_ICMS_ATIVO_PERMANENTE");
    aplicaProdutorRural();
    {
        const bool ativo = v_credito_icms_ativo_permanente == 1;
        for (const char* nome : {"DBEdtTotalProdutos", "DBEdtDescontos", "DBEdtDespesasAcessorias",
                                 "DBEdtValorServico", "DBEdtValorTotal"}) {
            auto* e = static_cast<ui::DBEdit*>(FindComponent(nome));
            if (!e) continue;
            if (ativo) {
                db::Field& f = campo(e->DataField().c_str());
                if (f.AsFloat() != 0 || f.IsNull()) f.SetAsFloat(0);
            }
            e->Enabled = !ativo;
            e->Color = ativo ? ui::clMenu : ui::clWindow;
        }
        const bool titulos = v_credito_icms_ativo_permanente == 0;
        for (ui::Control* b : std::initializer_list<ui::Control*>{b_add_vencimento, b_modifica_vencimento,
                                                                  b_exclui_vencimento})
            b->Enabled = titulos;
        for (ui::MenuItem* m : {AdicionaVencimento1, ModificaVencimento1, ExcluiVencimento1}) m->Enabled = titulos;
    }

    // 9
    grpInformacoesFisco->Visible = NFE_transferenciaICMS == 1;
    if (grpInformacoesFisco->Visible()) grpInformacoesFisco->Width = pnObservacao->Width() / 2;
    pnRecepcao->Visible = flag("SOLICITA_NUMERO_RECEPCAO") == 1;
    Estoque = flag("ESTOQUE");
    TabSheetFrete->TabVisible = false;
    {
        const bool frete = vNF_Frete == 1;
        pnTabelaRateio->Visible = frete;
        DBEdtUFDestino->Visible = frete;
        if (ui::Component* r = FindComponent("lblUFDestino")) static_cast<ui::Label*>(r)->Visible = frete;
        Q_UF->Close();
        if (frete) Q_UF->Open();
        if (!frete && !campo("UF_DESTINO").IsNull()) campo("UF_DESTINO").Clear();
    }
    TabSheetImpostos->TabVisible = !(flag("LIVRO_FISCAL") == 0 && flag("CONTA_DEBITO") == 0);
    GrImpostos->Visible = flag("LIVRO_FISCAL") == 1 || flag("INCLUIR_ESC_PIS_COFINS") == 1;
    GrOutrosImpostos->Visible = flag("CONTA_DEBITO") == 1;
    TabSheetEquipamento->TabVisible = flag("INFORMAR_EQUIPAMENTO_ITEM") == 1;
    TabInvoice->TabVisible = flag("UTILIZA_INVOICE") == 1;

    // 10: one order panel, by precedence
    if (flag("SOLICITAR_BOLETIM_OCORRENCIA") == 1) {
        GRB_BoletimOcorrencia->Visible = true;
        grpOrdemCompra->Visible = false;
        grpOrdemAbastecimento->Visible = false;
        solicita_boletim_ocorrencia = 1;
        exige_ordem_abastecimento = 0;
        GRB_RegraFinanceira->Visible = RegraFinanceiraDevolucaoAtiva();
        if (GRB_RegraFinanceira->Visible()) {
            const std::string situacao = Situacao();
            if (situacao == "A" && campo("REGRA_FINANCEIRA_DEVOLUCAO").IsNull()) {
                const int indice = static_cast<int>(Q_Parametros->FieldByName("DEV_REGRA_FINANCEIRA").AsInteger());
                cxDB_RegraFinanceira->ItemIndex = indice;
                Poe(campo("REGRA_FINANCEIRA_DEVOLUCAO"), rtl::Variant(std::string(indice == 1 ? "C" : "R")));
            }
            cxDB_RegraFinanceira->Enabled =
                Q_Parametros->FieldByName("DEV_PERMITE_REGRA_FINANCEIRA").AsInteger() == 1 && situacao != "F";
        }
    } else if (flag("EXIGE_ORDEM_ABASTECIMENTO") == 1) {
        GRB_BoletimOcorrencia->Visible = false;
        GRB_RegraFinanceira->Visible = false;
        grpOrdemCompra->Visible = false;
        grpOrdemAbastecimento->Visible = true;
        solicita_boletim_ocorrencia = 0;
        exige_ordem_abastecimento = 1;
    } else if (flag("CONTRATO_DESPESA") == 1) {
        grbContratoDespesas->Visible = true;
        for (ui::Control* c : std::initializer_list<ui::Control*>{grpOrdemCompra, GRB_BoletimOcorrencia,
                                                                  GRB_RegraFinanceira, grpOrdemAbastecimento,
                                                                  grpCartaFrete, grpOrdemCompraAnimais})
            c->Visible = false;
        solicita_boletim_ocorrencia = 0;
        exige_ordem_abastecimento = 0;
        contrato_despesa = 1;
    } else {
        grbContratoDespesas->Visible = false;
        grpOrdemCompra->Visible = true;
        GRB_BoletimOcorrencia->Visible = false;
        GRB_RegraFinanceira->Visible = false;
        grpOrdemAbastecimento->Visible = false;
        solicita_boletim_ocorrencia = 0;
        exige_ordem_abastecimento = 0;
        contrato_despesa = 0;
    }
    if (flag("EXIGE_ORDEM_COMPRA_ANIMAIS") == 1) {
        GRB_BoletimOcorrencia->Visible = false;
        GRB_RegraFinanceira->Visible = false;
        grpOrdemCompra->Visible = false;
        solicita_boletim_ocorrencia = 0;
        grpOrdemCompraAnimais->Visible = true;
    } else {
        grpOrdemCompraAnimais->Visible = false;
    }

    // 11
    tbsContabil->TabVisible = Inteiro(BuscaConfiguracao("UTILIZA_OBJETO_CUSTO_ENTRADA")) == 1;

    // 12-13: the transport tab of the models and categories that carry goods
    {
        const std::string modelo = campo("CODIGO_MODELO_DOCUMENTO").AsString();
        const bool transporte = modelo == "57" || modelo == "63" || modelo == "67";
        if (flag("REGISTRO_88_GRF") != 1 && flag("IMPORTACAO") != 1 && NFeEstorno != 1 && !transporte) {
            tbsTransporte->TabVisible = devolucao == 1 && emitePropria == 1;
            campo("PLACA_VEICULO").EditMask = std::string();
            pnVolumes->Visible = false;
        } else {
            tbsTransporte->TabVisible = true;
            campo("PLACA_VEICULO").EditMask = "LLL 0A00";
            pnVolumes->Visible = flag("IMPORTACAO") == 1 || NFeEstorno == 1;
        }
        const bool visivel = tbsTransporte->TabVisible();
        if (visivel || vNF_Frete == 1) {
            ExibePlacaVeiculo(visivel);
            DBEdit17->Visible = visivel;
            DBText18->Visible = visivel;
        }
    }

    // 14: the party of a return is the client
    // (a stored invoice keeps its parties until its category changes)
    HabilitaFornecedorOuCliente(devolucao == 1 ? 1 : 0);
    if (trocada) Poe(campo(devolucao == 1 ? "CODIGO_FORNECEDOR" : "CODIGO_CLIENTE"), rtl::Null());

    // The document model's defaults of species and series.
    auto aplicaModelo = [&](bool especie) {
        const rtl::Variant padrao = cat->FieldByName("SERIE_PADRAO").Value();
        const rtl::Variant formato = cat->FieldByName("FORMATO_SERIE").Value();
        if (!padrao.IsNullOrEmpty()) Poe(campo("SERIE"), rtl::Variant(padrao.AsString()));
        if (especie && !cat->FieldByName("ESPECIE_PADRAO").IsNull())
            Poe(campo("ESPECIE"), cat->FieldByName("ESPECIE_PADRAO").Value());
        if (!formato.IsNullOrEmpty() && !padrao.IsNullOrEmpty()) Poe(campo("SERIE"), SerieDoModelo(padrao, formato));
        aplicaProdutorRural();
    };
    const bool fechada = Situacao() == "F";

    // 15: a return the company issues itself, of a new header
    if (devolucao == 1 && inserindo && emitePropria == 1) {
        reabreParametros();
        if (proprios.controlaNumeracao != 1) {
            if (!fechada) aplicaModelo(true);
        } else {
            Poe(campo("SERIE"), proprios.serieMateriaPrima);
            Poe(campo("ESPECIE"), proprios.especieMateriaPrima);
            if (campo("NOTA_ENTRADA").IsNull()) {
                auto ultimo = ConsultaAberta(
                    "SELECT /*PRG #1754*/ NVL(GREATEST(\n"
                    "         NVL((SELECT MAX(S.NOTA_SAIDA) FROM KORVA_MAT.NOTA_SAIDA S\n"
                    "               WHERE S.CODIGO_EMPRESA = :codigo_empresa AND S.ESPECIE = :especie\n"
                    "                 AND S.SERIE = :serie), 0),\n"
                    "         NVL((SELECT MAX(N.NOTA_ENTRADA) FROM KORVA_MAT.NOTA_ENTRADA N\n"
                    "               WHERE N.CODIGO_EMPRESA = :codigo_empresa AND N.ESPECIE = :especie\n"
                    "                 AND N.SERIE = :serie AND N.ORIGEM = 'D'), 0)), 0) + 1 PROXIMO\n"
                    "  FROM DUAL",
                    {{"codigo_empresa", empresa}, {"especie", campo("ESPECIE").Value()},
                     {"serie", campo("SERIE").Value()}});
                Poe(campo("NOTA_ENTRADA"), ultimo->FieldByName("PROXIMO").Value());
            }
        }
    }

    // 16
    {
        const bool complemento = flag("NOTA_COMPLEMENTO") == 1;
        for (ui::Control* c :
             std::initializer_list<ui::Control*>{DBEdtNotaComplemento, DBEdtSerieComplemento, b_NF_Origem})
            c->Visible = complemento;
        for (const char* r : {"lblNotaComplemento", "lblSerieComplemento"})
            if (auto* l = dynamic_cast<ui::Label*>(FindComponent(r))) l->Visible = complemento;
        if (!complemento) {
            if (!campo("NOTA_COMPLEMENTO").IsNull()) campo("NOTA_COMPLEMENTO").Clear();
            if (!campo("SERIE_COMPLEMENTO").IsNull()) campo("SERIE_COMPLEMENTO").Clear();
        }
    }

    // 17: the number comes from the company's NF-e numbering, or is typed
    {
        const std::initializer_list<ui::DBEdit*> numeracao{DBEdtEspecie, DBEdtSerie, DBEdit2, DBEdtDocumento,
                                                           DBEdtNumeroComplemento};
        if (registro && registro->utiliza_nfe == 1 && emitePropria == 1) {
            reabreParametros();
            if (inserindo) {
                std::string tipo = devolucao == 1 ? "DS" : "NE";
                if (devolucao == 1) {
                    Poe(campo("SERIE"), proprios.serieDevolucao);
                    Poe(campo("ESPECIE"), proprios.especieDevolucao);
                } else {
                    Poe(campo("SERIE"), proprios.serieMateriaPrima);
                    Poe(campo("ESPECIE"), proprios.especieMateriaPrima);
                }
                // A producer's invoice is numbered in the producer's series, and
                // carries that series.
                if (vNFE_Produtor_Rural == 1) tipo = "NEP";
                aplicaProdutorRural();
                Poe(campo("NOTA_ENTRADA"), rtl::Variant(NumeroNFe(empresa, tipo)));
                Poe(campo("ORIGEM"), rtl::Variant(std::string("D")));
            }
            for (ui::DBEdit* e : numeracao) e->Enabled = false;
        } else {
            if (inserindo) Poe(campo("ORIGEM"), rtl::Variant(std::string("M")));
            for (ui::DBEdit* e : numeracao) e->Enabled = true;
            if (!fechada) aplicaModelo(inserindo);
        }
    }

    // 18
    tsDocumentosRelacionados->TabVisible = flag("RELACIONAR_DOCUMENTOS") == 1;
    grpRecepcaoFisica->Visible = flag("POSSUI_RECEPCAO_FISICA") == 1 || flag("POSSUI_RECEPCAO_MATERIAL") == 1 ||
                                 flag("SOLICITAR_BOLETIM_OCORRENCIA") == 1;
    // Material receptions count units: the pieces columns go and the weight
    // columns carry the quantity.
    {
        const bool material = flag("POSSUI_RECEPCAO_MATERIAL") == 1;
        for (auto [pecas, peso] : colunasRecepcaoMaterial) {
            pecas->Visible = !material;
            peso->Caption = material ? "Quantidade" : "Kg";
        }
    }
    v_nf_importacao_cat108 = flag("IMPORTACAO") == 1 && flag("PORTARIA_CAT108_2013") == 1;

    // 19
    if (!cat->FieldByName("OBRIGATORIO_ORDEM_COMPRA").IsNull()) obriga_ordem_compra = flag("OBRIGATORIO_ORDEM_COMPRA");

    // 20
    Panel1->Height = grbContratoDespesas->Visible() ? 240 : 220;

    // 19 (the requester) and 21
    ExibeSolicitanteEComissao();

    // 22
    SpeedButton8->Enabled = solicita_boletim_ocorrencia == 1;
    SpeedButton9->Enabled = solicita_boletim_ocorrencia == 1;

    // 23: whatever else defaulted the species, an NF-e is "NFe"
    if (inserindo && campo("CODIGO_MODELO_DOCUMENTO").AsString() == "55") Poe(campo("ESPECIE"), rtl::Variant(std::string("NFe")));

    // 24 (the focus moving away runs the category's exit once more: it is
    // the same application, so it does nothing)
    if (Sender == DBEdit28 && !movendoFoco) {
        movendoFoco = true;
        rtl::ScopeExit fim([] { movendoFoco = false; });
        for (ui::Control* c : std::initializer_list<ui::Control*>{DBEdtCNPJPessoa, DBEdit2, DBEdtDocumento,
                                                                  DBEdtNumeroComplemento, DBEdtNotaComplemento,
                                                                  DBEdtSerieComplemento})
            if (c->CanFocus()) {
                FocusControl(c);
                break;
            }
    }

    // 25
    AtualizaAbaEnergia();
    exibePageControlInferior();
    AtualizaAbaTransporte();
    v_sequencial_categoria_entrada_old = categoria.IsNullOrEmpty() ? 0 : categoria.AsFloat();
    ConfiguraConsultaChaveAcesso();
}

void TF_Nota_Entrada_Detalhe_Novo::ExibeSolicitanteEComissao() {
    utiliza_workflow =
        Inteiro(BuscaValorCampo("KORVA_GER.GRUPO_WORKFLOW", "NVL(ATIVO, 0)", "ID_TABELA_BASE", "", rtl::Variant(1)));
    panel_Solicitante->Visible = utiliza_workflow == 1 && obriga_ordem_compra == 0 && contrato_despesa == 0;
    if (valida_comissao) {
        PnlContaCorrente->Visible = true;
        Pnl_FechamentoComissaEntidade->Visible = false;
    } else if (valida_comissao_compra || valida_fechamento_frete_compra) {
        PnlContaCorrente->Visible = false;
        Pnl_FechamentoComissaEntidade->Visible = true;
        Pnl_FechamentoComissaEntidade->Align = ui::Align::alTop;
        if (ui::Component* r = FindComponent("lblPnl_FechamentoComissaEntidade"))
            static_cast<ui::Label*>(r)->Caption =
                valida_comissao_compra ? "Fechamento Comissão Compra" : "Fechamento Frete Compra";
    } else {
        PnlContaCorrente->Visible = false;
        Pnl_FechamentoComissaEntidade->Visible = false;
    }
}

double TF_Nota_Entrada_Detalhe_Novo::NumeroNFe(double empresa, const std::string& tipo) {
    if (!Q_NumeroNFe) {
        Q_NumeroNFe = CriaConsulta(this, "Q_NumeroNFe");
        Q_NumeroNFe->SQL.Add(
            "SELECT /*PRG #1753*/ KORVA_MAT.GERAR_NUMERO_NFE(:CODIGO_EMPRESA,:TIPO_NOTA) NUMERO_NOTA FROM DUAL");
    }
    Q_NumeroNFe->Close();
    Q_NumeroNFe->ParamByName("CODIGO_EMPRESA").SetAsFloat(empresa);
    Q_NumeroNFe->ParamByName("TIPO_NOTA").SetAsString(tipo);
    Q_NumeroNFe->Open();
    const double numero = Q_NumeroNFe->FieldByName("NUMERO_NOTA").AsFloat();
    Q_NumeroNFe->Close();
    return numero;
}

}  // namespace korva
