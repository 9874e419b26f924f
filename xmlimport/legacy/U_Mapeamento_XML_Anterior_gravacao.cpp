// "&Importar" of the earlier-layout screens: the order of the save, its
// checks and the invoice header. The checks of the form come first and
// write nothing; then one unit of work (a savepoint inside a transaction the
// caller holds) takes the grid's checks, the header, the items with the
// mapping memory, the orders, payables and side records, and either all of
// it stays or none. The items are in _gravacao_itens.cpp, what follows the
// payables and the commit in _finalizacao.cpp.
#include <string>

#include "frame/U_Funcoes.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "xmlimport/U_Dados_XML_Novo.h"
#include "xmlimport/U_Mapeamento_XML_Tela.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_gravacao.h"
#include "xmlimport/legacy/U_Mapeamento_XML_Anterior.h"

namespace korva {

namespace {

bool GravacaoMarcada(db::Dataset& d, const char* campo) {
    db::Field* f = d.FindField(campo);
    return f && !f->IsNull() && !rtl::Trim(f->AsString()).empty() && f->AsBoolean();
}

void GravacaoPosta(db::Dataset& d) {
    if (d.Editing()) d.Post();
}

// Cents, halves to even: amounts are compared as the clerk reads them.
double GravacaoCentavos(double v) { return rtl::BankersRoundTo(v, -2); }

// A refusal inside the save: its box (or, under the batch, its text as the error).
[[noreturn]] void GravacaoRecusa(const std::string& texto, const std::string& titulo = "Informação") {
    mapeamento_xml::Recusa(texto, titulo);
}

[[noreturn]] void GravacaoRecusaErro(const std::string& texto) {
    if (vImportacaoMultiCte) throw rtl::Exception(texto);
    ui::MessageDlg(texto, ui::MsgDlgType::mtError, ui::mbOK);
    rtl::Abort();
}

}  // namespace

void TF_Mapeamento_XML_Anterior::B_GravaClick(ui::Component*) {
    const bool v2 = Intermediaria();
    // 1, 2: the category typed on the form is the invoice's.
    geraCustoMedio = false;
    ItemAplicacaoDireta = false;
    const double categoria = ConverteTextoValor(rtl::Trim(edt_CategoriaEntrada->Text()), 0);
    if (categoria != 0) SeqCategoriaEntrada = rtl::Variant(categoria);
    // 3: nothing is written yet; a refusal leaves the form open for correction.
    ConfereAntesTransacao();
    if (!v2) {
        // The first generation checks everything before it writes.
        GravacaoPosta(*RxMemoryData);
        ConfereMapeamentos();
        ConfereTitulos();
        DefineParteNota();
    }

    bool gravada = false;
    try {
        TransacaoPontoSalvo transacao(gravacao::Base(), "IMPORTACAO_XML_ANTERIOR");
        SequencialNota = 0;
        // 5: the grid's checks inside the transaction.
        if (v2) {
            GravacaoPosta(*RxMemoryData);
            GravacaoPosta(*RxMDistribuicaoCusto);
            ConfereMapeamentos();
            rateiaCustoOrdensCompra();
            ConfereDistribuicao();
            ConfereTitulos();
            DefineParteNota();
        }
        // 6 to 13.
        InsereCabecalhoNota();
        verificaOrdemCompraDireta();
        GravaMaterialFornecedor();
        AgrupaItens();
        GravaMemoriaDePara();
        InsereItens();
        if (v2) GravaDistribuicaoNota();
        GravaOrdensCompra();
        GravaTitulosNota();
        // 14: the side records inside the transaction.
        gravaDocumentosRelacionados(SequencialNota);
        if (v2) {
            ExecutaComando("BEGIN\n"
                           "  KORVA_PCP.PKG_ORDEM_TRANSFERENCIA.ATUALIZA_QTDE_CX_NOTA_ENTRADA(p_sequencial_nota_entrada => :N);\n"
                           "END;",
                           {{"N", rtl::Variant(SequencialNota)}});
            gravaArquivoXML(SequencialNota);
            // A CT-e read from a folder goes to the backup folder; the batch
            // read none, and its dialog's last file is not this document.
            if (!vImportacaoMultiCte && F_Dados_XML_Novo) F_Dados_XML_Novo->moverXML();
            atualizaDadosCustoMedioUnitario(SequencialNota);
        }
        // The commit is the save's own (inside a caller's transaction its
        // work stays there, for the caller to commit).
        transacao.Confirma();
        gravada = true;
        if (!v2) {
            // The first generation stores its XML and the average cost after the invoice, each its own unit.
            EmTransacao(gravacao::Base(), [&] { gravaArquivoXML(SequencialNota); });
            EmTransacao(gravacao::Base(), [&] { atualizaDadosCustoMedioUnitario(SequencialNota); });
        }
        ConcluiImportacao(ItemAplicacaoDireta);
    } catch (const std::exception& e) {
        if (gravada) {
            // The invoice stays saved whatever failed after the commit: say
            // so, and what did not finish, never that nothing was imported.
            const std::string texto = "Documento " + NumeroNota + " - A nota de entrada " +
                                      rtl::FormatFloat("0", SequencialNota) +
                                      " foi gravada, mas a importação não foi concluída: " + e.what();
            if (vImportacaoMultiCte) throw rtl::Exception(texto);
            ui::Application->MessageBox(texto, "Atenção", ui::MB_OK | ui::MB_ICONWARNING);
            ModalResult.Set(ui::mrOk);
            return;
        }
        // The first generation lets the cause through unchanged.
        if (!v2) throw;
        throw rtl::Exception("Importação não realizada!\r\r" + std::string(e.what()));
    }
}

// ---------------------------------------------------------------- checks before the transaction

void TF_Mapeamento_XML_Anterior::ConfereAntesTransacao() {
    const std::string prefixo = Intermediaria() ? nNF + " - " : std::string();
    mapeamento_xml::ConfereDatasCategoria(*this, [&](const std::string& texto, ui::Control* foco) {
        if (foco && foco->CanFocus()) foco->SetFocus();
        GravacaoRecusa(prefixo + texto, ".:: Informação ::.");
    });
}

// ---------------------------------------------------------------- checks of the grid

void TF_Mapeamento_XML_Anterior::ConfereMapeamentos() {
    db::MemTable& d = *RxMemoryData;
    const bool v2 = Intermediaria();
    const std::string prefixo = v2 ? nNF + " - " : std::string();
    static const struct {
        const char* campo;
        const char* texto;
        const char* titulo;
    } kObrigatorios[] = {
        {"ProdutoPara", "Existe campo Para do produto que deve ser informado.", "informação"},
        {"CfopPara", "Existe campo Para do CFOP que deve ser informado.", "Informação"},
        {"IcmsPara", "Existe campo Para do ICMS que deve ser informado.", "Informação"},
        {"IpiPara", "Existe campo Para do IPI que deve ser informado.", "Informação"},
        {"CofinsPara", "Existe campo Para do Pis/Cofins que deve ser informado.", "Informação"},
    };
    if (!v2) {
        // One search over all rows per field.
        for (const auto& o : kObrigatorios)
            for (d.First(); !d.Eof(); d.Next())
                if (gravacao::Texto(d, o.campo).empty()) GravacaoRecusa(o.texto, o.titulo);
        return;
    }
    d.SortOnFields("ProdutoPara;AgruparMaterial");
    for (d.First(); !d.Eof(); d.Next()) {
        if (GravacaoMarcada(d, "AgruparMaterial")) continue;
        for (const auto& o : kObrigatorios)
            if (gravacao::Texto(d, o.campo).empty()) GravacaoRecusa(prefixo + o.texto, o.titulo);
        validaCFOPOperacao();
        const std::string cfop = gravacao::Texto(d, "CfopPara");
        if (rtl::Length(cfop) < 4)
            mapeamento_xml::RecusaAviso(prefixo + "O Campo CFOP Para " + cfop + " não pode ser menor que 4 dígitos.");
    }
}

void TF_Mapeamento_XML_Anterior::ConfereDistribuicao() {
    db::MemTable& dist = *RxMDistribuicaoCusto;
    db::MemTable& aux = *RxMDistribuicaoCustoAux;
    db::MemTable& d = *RxMemoryData;
    dist.SetFiltered(false);
    aux.EmptyTable();
    for (dist.First(); !dist.Eof(); dist.Next()) {
        aux.Append();
        for (const char* c : {"id_item", "ProdutoPara", "CodigoAlmoxarifado", "CodigoContaContabil", "Valor"})
            aux.FieldByName(c).SetValue(dist.FieldByName(c).Value());
        if (!gravacao::Texto(dist, "CodigoObjetoCusto").empty())
            aux.FieldByName("CodigoObjetoCusto").SetValue(dist.FieldByName("CodigoObjetoCusto").Value());
        aux.Post();
    }
    d.SortOnFields("ProdutoPara;AgruparMaterial");
    d.First();
    while (!d.Eof()) {
        const std::string material = gravacao::Texto(d, "ProdutoPara");
        const bool direta = gravacao::Numero(d, "AplicacaoDireta") == 1;
        double itens = 0;
        for (; !d.Eof() && gravacao::Texto(d, "ProdutoPara") == material; d.Next()) itens += gravacao::Numero(d, "ProdutoValorLiquido");
        if (!direta) continue;
        double distribuido = 0;
        for (aux.First(); !aux.Eof(); aux.Next())
            if (gravacao::Texto(aux, "ProdutoPara") == material) distribuido += gravacao::Numero(aux, "Valor");
        // Compared in cents: a distribution a few cents short would leave the cost unallocated.
        if (GravacaoCentavos(itens) != GravacaoCentavos(distribuido))
            mapeamento_xml::RecusaAviso("Valor da Distribuição Financeira não confere com os itens da nota. Item:" +
                                        material);
    }
}

void TF_Mapeamento_XML_Anterior::ConfereTitulos() {
    db::MemTable& t = *RxMTitulos;
    if (t.IsEmpty()) return;
    double soma = 0;
    for (t.First(); !t.Eof(); t.Next()) soma += gravacao::Numero(t, "Valor");
    const bool v2 = Intermediaria();
    double total = 0;
    if (v2) {
        total = gravacao::ValorDocumento(ValorTotal);
    } else {
        db::MemTable& d = *RxMemoryData;
        for (d.First(); !d.Eof(); d.Next()) total += gravacao::Numero(d, "ProdutoValor");
    }
    // In cents: what is paid must be what the document totals, to the cent.
    if (GravacaoCentavos(soma) != GravacaoCentavos(total))
        GravacaoRecusa((v2 ? nNF + " - " : std::string()) + "Valor dos Títulos não confere com os itens da nota.");
}

void TF_Mapeamento_XML_Anterior::DefineParteNota() {
    const std::string prefixo = Intermediaria() ? nNF + " - " : std::string();
    // The first generation's read keeps no entity of the issuer: its save
    // finds it by the issuer's CNPJ, digits against digits.
    double entidade = IdEntidade;
    if (!Intermediaria()) {
        const rtl::Variant e = ValorConsulta(
            "SELECT ID_ENTIDADE FROM KORVA_VEN.ENTIDADE\n"
            " WHERE KORVA.SO_NUMERO(CPF_CNPJ) = KORVA.SO_NUMERO(:CNPJ) ORDER BY ID_ENTIDADE",
            {{"CNPJ", rtl::Variant(CNPJEmitente)}});
        entidade = e.IsNullOrEmpty() ? 0 : e.AsFloat();
    }
    if (gravacao::Numero(*q_CategoriaEntrada, "DEVOLUCAO") == 1) {
        const rtl::Variant cliente = ValorConsulta(
            "SELECT CODIGO_CLIENTE FROM KORVA_FIN.CLIENTE WHERE ID_ENTIDADE = :E ORDER BY CODIGO_CLIENTE",
            {{"E", rtl::Variant(entidade)}});
        if (cliente.IsNullOrEmpty())
            GravacaoRecusa(prefixo + "Atenção! Para notas de devolução a entidade cadastrada deve ser um Cliente.");
        ClienteNota = cliente.AsFloat();
    } else {
        const rtl::Variant fornecedor = ValorConsulta(
            "SELECT CODIGO_FORNECEDOR FROM KORVA_MAT.FORNECEDOR WHERE ID_ENTIDADE = :E ORDER BY CODIGO_FORNECEDOR",
            {{"E", rtl::Variant(entidade)}});
        if (fornecedor.IsNullOrEmpty()) {
            codFornec = 0;
            GravacaoRecusa(prefixo + "Atenção! Para notas de entrada a entidade cadastrada deve ser um Fornecedor.");
        }
        codFornec = fornecedor.AsFloat();
        codigo_fornecedor = codFornec;
    }
    if (EntidadeAtiva(entidade) == 0)
        GravacaoRecusaErro("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
}

// ---------------------------------------------------------------- the header

void TF_Mapeamento_XML_Anterior::InsereCabecalhoNota() {
    const bool v2 = Intermediaria();
    const bool cte = tipoDocumento == "CTe";
    const bool devolucao = gravacao::Numero(*q_CategoriaEntrada, "DEVOLUCAO") == 1;
    RxMemoryData->SortOnFields("ProdutoPara");
    SequencialNota = ProximoSequencial("KORVA_MAT.SQ_NOTA_ENTRADA");
    auto numero = [](const std::string& t) { return rtl::Variant(gravacao::ValorDocumento(t)); };
    auto data = [](rtl::TDateTime d) { return rtl::Variant::FromDateTime(d); };
    // The service value has no empty-text default: a CT-e without one is no CT-e to save.
    auto servico = [&] {
        if (rtl::Trim(valorServico).empty()) throw rtl::EConvertError("'' não é um valor válido");
        return numero(valorServico);
    };
    const std::string modFrete = DocXML ? rtl::Trim(InfDocumento().Child("transp").Child("modFrete").Text()) : "";

    gravacao::Colunas c = {
        {"SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(SequencialNota)},
        {"CODIGO_FORNECEDOR", devolucao ? rtl::Null() : rtl::Variant(codFornec)},
        {"CODIGO_CLIENTE", devolucao ? rtl::Variant(ClienteNota) : rtl::Null()},
        {"CODIGO_EMPRESA", rtl::Variant(CodigoEmpresa)},
        {"NOTA_ENTRADA", numero(NumeroNota)},
        {"SERIE", rtl::Variant(Serie)},
        {"ESPECIE", rtl::Variant(gravacao::EspecieNota(Especie))},
        {"DATA_EMISSAO", data(rtl::DateOf(edt_DataEmi->Date()))},
        {"DATA_ENTRADA", data(edt_Data->Date())},
        {"DATA_LIVRO", data(rtl::DateOf(edt_Data->Date()))},
        {"DESPESAS_ACESSORIAS", numero(DespesasAcessorias)},
        {"VALOR_TOTAL", numero(ValorTotal)},
        {"DESCONTOS", numero(Descontos)},
        {"TOTAL_PRODUTOS", cte ? rtl::Variant(0.0) : numero(TotalProdutos)},
        {"VALOR_SERVICO", cte ? servico() : rtl::Variant(0.0)},
        {"VALOR_IPI", numero(v2 ? ValorIPINota : ValorIPI)},
        {"FRETE", numero(ValorFrete)},
        {"PESO_BRUTO", numero(PesoBruto)},
        {"PESO_LIQUIDO", numero(PesoLiquido)},
        {"SUBSTITUICAO_ICMS", numero(SubstituicaoICMS)},
        {"ESPECIE_VOLUMES", rtl::Variant(EspVol)},
        {"PLACA_VEICULO", rtl::Variant(PlacaTransporte)},
        {"UF_PLACA", rtl::Variant(UFTransportadora)},
        {"UF", rtl::Variant(UF)},
        {"CHAVE_ACESSO_NFE", rtl::Variant(rtl::StringReplace(ChaveAcessoNFe, "NFe", "", true))},
        {"SENHA", rtl::Variant(ProximoSequencial("KORVA_MAT.SQ_SENHA_NOTA"))},
        {"SEQUENCIAL_CATEGORIA_ENTRADA", SeqCategoriaEntrada},
        {"USUARIO", rtl::Variant(UsuarioBanco())},
        {"TIPO_FRETE", rtl::Variant(std::string(cte || modFrete == "0" ? "C" : "F"))},
    };
    gravacao::ColunasFixasCabecalho(c);

    // The model of the document; for energy and communication models the company's connection data.
    const gravacao::ModeloEfd modelo = gravacao::BuscaModeloEfd(Especie);
    c.push_back({"ID_MODELO_DOCUMENTO_EFD", modelo.achado ? modelo.id : rtl::Variant(0)});
    const bool parametros = modelo.Ligacao() && Q_ParametrosMateriais->Active() && !Q_ParametrosMateriais->IsEmpty();
    c.push_back({"CODIGO_TIPO_LIGACAO", parametros ? gravacao::Valor(*Q_ParametrosMateriais, "CODIGO_TIPO_LIGACAO") : rtl::Null()});
    c.push_back({"CODIGO_GRUPO_TENSAO", parametros ? gravacao::Valor(*Q_ParametrosMateriais, "CODIGO_GRUPO_TENSAO") : rtl::Null()});
    if (v2) {
        c.push_back({"ORIGEM_FRETE", gravacao::CidadeIbge(cMunicipioOrigem)});
        c.push_back({"DESTINO_FRETE", gravacao::CidadeIbge(cMunicipioDestino)});
    }
    InsereLinha("KORVA_MAT.NOTA_ENTRADA", c);
}

}  // namespace korva
