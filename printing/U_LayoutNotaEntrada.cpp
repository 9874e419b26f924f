// The shared part of the incoming-invoice layouts: statements, page set-up,
// job guard, formats, the item-limit stop and the company dispatch.
#include "printing/U_LayoutNotaEntrada.h"

#include <algorithm>
#include <string>
#include <vector>

#include "frame/U_Funcoes.h"
#include "frame/U_KORVA.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/extenso.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"
#include "printing/U_RegistroNotaEntrada.h"

namespace korva {

namespace {

// "SELECT" + " " + tag: the program-number comment right after the keyword.
std::string ComTag(const std::string& palavra, const std::string& tag) {
    return tag.empty() ? palavra : palavra + " " + tag;
}

}  // namespace

// ---- statements

std::vector<std::string> SqlCabecalhoNotaEntrada(const OpcoesCabecalhoNota& opcoes) {
    const bool cliente = opcoes.Contraparte == ContraparteNota::Cliente;
    std::vector<std::string> s = {
        ComTag("SELECT", opcoes.Tag) + " NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA,",
        "       NOTA_ENTRADA.NOTA_ENTRADA,",
        "       NOTA_ENTRADA.CODIGO_FORNECEDOR,",
        "       NOTA_ENTRADA.CODIGO_EMPRESA,",
        "       NOTA_ENTRADA.ESPECIE,",
        "       NOTA_ENTRADA.SERIE,",
        "       TO_CHAR(NOTA_ENTRADA.DATA_EMISSAO, 'DD/MM/YYYY') DATA_EMISSAO,",
        "       TO_CHAR(NOTA_ENTRADA.DATA_ENTRADA, 'DD/MM/YYYY') DATA_ENTRADA,",
    };
    if (opcoes.HoraEntrada) s.push_back("       TO_CHAR(SYSDATE, 'HH24:MI:SS') HORA_ENTRADA,");
    std::vector<std::string> resto = {
        "       NOTA_ENTRADA.TOTAL_PRODUTOS,",
        "       NOTA_ENTRADA.VALOR_TOTAL,",
        "       NOTA_ENTRADA.FRETE,",
        "       NOTA_ENTRADA.OBSERVACOES,",
        "       NOTA_ENTRADA.DESCONTOS DESCONTO,",
        "       NOTA_ENTRADA.DESPESAS_ACESSORIAS,",
        "       NOTA_ENTRADA.USO_INTERNO,",
        "       NOTA_ENTRADA.ESPECIE_VOLUMES,",
        "       NOTA_ENTRADA.PESO_BRUTO,",
        "       NOTA_ENTRADA.PESO_LIQUIDO,",
        "       /*FORNECEDOR*/",
        "       E.TIPO_ENTIDADE TIPO_PESSOA,",
        "       E.ID_ENTIDADE,",
        "       E.REGIME_ESPECIAL,",
        "       TO_CHAR(E.CODIGO_ENTIDADE, '00000000') || ' - ' || E.NOME RAZAO_SOCIAL_FORNECEDOR,",
        "       TRANSLATE(E.CPF_CNPJ, '0123456789.-/', '0123456789') CGC_FORNECEDOR,",
        "       NVL(PR.INSCRICAO_PRODUTOR, E.RG_INSCRICAO) IE_FORNECEDOR,",
        "       NVL(PR.DESCRICAO, E.ENDERECO || ' ' || E.NUMERO) ENDERECO_FORNECEDOR,",
        "       NVL(PR.BAIRRO, E.BAIRRO) BAIRRO_FORNECEDOR,",
        "       NVL(PR.CEP, E.CEP) CEP_FORNECEDOR,",
        "       NVL(C.DESCRICAO, E.CIDADE) CIDADE_FORNECEDOR,",
        "       NVL(C.UF, E.UF) UF_FORNECEDOR,",
        "       E.FONE FONE_FORNECEDOR,",
        "       /*EMPRESA*/",
        "       EMPRESA.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,",
        "       SUBSTR(CATEGORIA.DESCRICAO, 1, 40) NOME_CATEGORIA,",
        "       CATEGORIA.FRETE EH_FRETE,",
        "       /*TRANSPORTADORA*/",
        "       NVL(T.RAZAO_SOCIAL, 'O Mesmo') RAZAO_SOCIAL_TRANSPORTADORA,",
        "       T.CGC CGC_TRANSPORTADORA,",
        "       T.INSCRICAO_ESTADUAL IE_TRANSPORTADORA,",
        "       T.ENDERECO || ' ' || T.NUMERO ENDERECO_TRANSPORTADORA,",
        "       T.BAIRRO BAIRRO_TRANSPORTADORA,",
        "       T.CIDADE CIDADE_TRANSPORTADORA,",
        "       T.UF UF_TRANSPORTADORA,",
        "       (SELECT SUM(IE.QUANTIDADE_UND)",
        "          FROM korva_mat.item_entrada IE",
        "         WHERE IE.SEQUENCIAL_NOTA_ENTRADA = NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) QUANTIDADE_VOLUMES,",
        "       NVL(T.PLACA, NVL(NOTA_ENTRADA.PLACA_VEICULO, 'DVS')) PLACA_CAMINHAO,",
        "       DECODE(T.RAZAO_SOCIAL, 'PROPRIO', 1, 2) TIPO_FRETE,",
        "       KORVA_MAT.F_NATUREZA_OPERACAO(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) CODIGO_NATUREZA_OPERACAO,",
        "       NATUREZA.NOME DESCRICAO_NATUREZA_OPERACAO,",
        "       KORVA_MAT.F_BASE_ICMS(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) BASE_CALCULO_ICMS,",
        "       KORVA_MAT.F_VALOR_ICMS(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) VALOR_ICMS,",
        "       KORVA_MAT.F_VALOR_IPI(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) VALOR_IPI",
        "  FROM KORVA_MAT.NOTA_ENTRADA NOTA_ENTRADA,",
        "       KORVA_FIS.EMPRESA EMPRESA,",
        "       KORVA_MAT.CATEGORIA_NOTA_ENTRADA CATEGORIA,",
        "       KORVA_PEC.PROPRIEDADE_RURAL PR,",
        cliente ? "       KORVA_FIN.CLIENTE CL," : "       KORVA_MAT.FORNECEDOR F,",
        "       KORVA_VEN.ENTIDADE E,",
        "       KORVA_FIN.CEP CEP,",
        "       KORVA_FIN.CIDADE C,",
        "       KORVA_VEN.TRANSPORTADORA T,",
        "       KORVA_MAT.NATUREZA_OPERACAO NATUREZA",
        " WHERE NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
        "  AND EMPRESA.CODIGO_EMPRESA = NOTA_ENTRADA.CODIGO_EMPRESA",
        "  AND CATEGORIA.SEQUENCIAL_CATEGORIA_ENTRADA = NOTA_ENTRADA.SEQUENCIAL_CATEGORIA_ENTRADA",
        "  AND PR.ID_PROPRIEDADE_RURAL (+) = NOTA_ENTRADA.ID_PROPRIEDADE_RURAL",
        cliente ? "  AND NOTA_ENTRADA.CODIGO_CLIENTE = CL.CODIGO_CLIENTE"
                : "  AND NOTA_ENTRADA.CODIGO_FORNECEDOR = F.CODIGO_FORNECEDOR",
        cliente ? "  AND CL.ID_ENTIDADE = E.ID_ENTIDADE" : "  AND F.ID_ENTIDADE = E.ID_ENTIDADE",
        "  AND CEP.CEP (+) = PR.CEP",
        "  AND C.CODIGO_CIDADE (+) = CEP.CODIGO_CIDADE",
        "  AND T.SEQUENCIAL_TRANSPORTADORA (+) = NOTA_ENTRADA.SEQUENCIAL_TRANSPORTADORA",
        "  AND NATUREZA.CODIGO_NATUREZA_OPERACAO (+) = KORVA_MAT.NATUREZA_DEVOLUCAO(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA)",
    };
    s.insert(s.end(), resto.begin(), resto.end());
    return s;
}

std::vector<std::string> SqlItensNotaEntrada(const std::string& tag, bool codigoClassificacao) {
    std::vector<std::string> s = {
        ComTag("SELECT", tag) + " I.QUANTIDADE_UND,",
        "       I.UNIDADE_ENTRADA,",
        "       I.VALOR_UNITARIO_ITEM VALOR_UNITARIO,",
        "       I.VALOR_TOTAL,",
        "       I.CODIGO_MATERIAL,",
        "       NVL(I.DETALHES, M.NOME) DESCRICAO,",
        "       C.CODIGO_NCM,",
        "       I.CODIGO_SITUACAO_TRIBUTARIA,",
    };
    if (codigoClassificacao) s.push_back("       C.CODIGO_CLASSIFICACAO,");
    std::vector<std::string> resto = {
        "       0 DESCONTO,",
        "       I.ICMS ALIQUOTA_ICMS",
        "  FROM KORVA_MAT.ITEM_ENTRADA I,",
        "       KORVA_MAT.MATERIAL M,",
        "       KORVA_FIS.CLASSIFICACAO_FISCAL C",
        " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
        "   AND M.CODIGO_MATERIAL = I.CODIGO_MATERIAL",
        "   AND C.ID_CLASSIFICACAO_FISCAL (+) = M.ID_CLASSIFICACAO_FISCAL",
        " ORDER BY M.NOME",
    };
    s.insert(s.end(), resto.begin(), resto.end());
    return s;
}

std::vector<std::string> SqlTitulosNotaEntrada(const std::string& tag) {
    return {
        ComTag("SELECT", tag) + " TITULO_PAGAR.NUMERO_TITULO,",
        "       TO_CHAR(TITULO_PAGAR.DATA_VENCIMENTO, 'DD/MM/YYYY') DATA_VENCIMENTO,",
        "       TITULO_PAGAR.VALOR",
        "  FROM KORVA_FIN.TITULO_PAGAR TITULO_PAGAR,",
        "       KORVA_MAT.NOTA_ENTRADA NOTA_ENTRADA,",
        "       KORVA_FIN.ESPECIE_TITULO ESPECIE_TITULO",
        " WHERE NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
        "   AND TITULO_PAGAR.SEQUENCIAL_NOTA_ENTRADA = NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA",
        "   AND ESPECIE_TITULO.SEQUENCIAL_ESPECIE_TITULO = TITULO_PAGAR.SEQUENCIAL_ESPECIE_TITULO",
        "   AND ESPECIE_TITULO.CODIGO_ESPECIE = 'TIT'",
    };
}

std::vector<std::string> SqlEmpresaNotaEntrada(const std::string& tag) {
    return {
        ComTag(" SELECT", tag) + " codigo_empresa",
        "   FROM korva_mat.nota_entrada",
        "  WHERE sequencial_nota_entrada = :nota_entrada",
    };
}

std::vector<std::string> SqlMarcaNotaImpressa(const std::string& tag) {
    return {
        "BEGIN",
        ComTag(" UPDATE", tag) + " KORVA_MAT.NOTA_ENTRADA ",
        "    SET USO_INTERNO = 'I' ",
        "  WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA; ",
        " COMMIT; ",
        "END; ",
    };
}

// ---- working queries

std::unique_ptr<db::Query> NovaConsultaNota(const std::vector<std::string>& linhas) {
    auto q = std::make_unique<db::Query>("Data_Base");
    q->SQL.BeginUpdate();
    for (const std::string& linha : linhas) q->SQL.Add(linha);
    q->SQL.EndUpdate();
    return q;
}

void AbreConsultaNota(db::Query& consulta, double SequencialNotaEntrada) {
    if (db::Param* p = consulta.Params.FindParam("SEQUENCIAL_NOTA_ENTRADA")) p->SetAsFloat(SequencialNotaEntrada);
    consulta.Open();
    consulta.First();
}

rtl::Variant EmpresaNotaEntrada(double SequencialNotaEntrada, const std::string& tag) {
    auto q = NovaConsultaNota(SqlEmpresaNotaEntrada(tag));
    q->ParamByName("nota_entrada").SetAsFloat(SequencialNotaEntrada);
    q->Open();
    return q->Eof() ? rtl::Null() : q->Fields(0).Value();
}

void MarcaNotaImpressa(double SequencialNotaEntrada, const std::string& tag) {
    std::vector<std::string> linhas = SqlMarcaNotaImpressa(tag);
    // Inside a transaction someone else holds the mark joins it: the block's
    // commit would end that owner's work too.
    db::Database* base = db::Database::Find("Data_Base");
    if (base && base->InTransaction())
        linhas.erase(std::remove(linhas.begin(), linhas.end(), std::string(" COMMIT; ")), linhas.end());
    auto q = NovaConsultaNota(linhas);
    q->ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(SequencialNotaEntrada);
    q->ExecSQL();
}

void AtribuiFloat(db::Query& consulta, const std::string& parametro, const rtl::Variant& valor) {
    db::Param& p = consulta.ParamByName(parametro);
    if (valor.IsNullOrEmpty()) {
        p.DataType = db::FieldType::Float;
        p.Clear();
    } else {
        p.SetAsFloat(valor.AsFloat());
    }
}

RegistroImpressao LeRegistroImpressao(ui::Component* AOwner, double SequencialNotaEntrada, const std::string& tag) {
    RegistroImpressao r;
    if (IRegistroNotaEntrada* registro = RegistroNotaEntrada(AOwner)) {
        r.Q_Nota_Entrada = registro->ConsultaNotaEntrada();
        r.CodigoCliente = r.Q_Nota_Entrada->FieldByName("codigo_cliente").Value();
        r.Transportadora = r.Q_Nota_Entrada->FieldByName("sequencial_transportadora").Value();
        r.Propriedade = registro->PropriedadeImpressaoAtual();
        return r;
    }
    auto q = NovaConsultaNota({ComTag("SELECT", tag) + " codigo_cliente, sequencial_transportadora",
                               "  FROM korva_mat.nota_entrada", " WHERE sequencial_nota_entrada = :nota_entrada"});
    q->ParamByName("nota_entrada").SetAsFloat(SequencialNotaEntrada);
    q->Open();
    if (!q->IsEmpty()) {
        r.CodigoCliente = q->FieldByName("codigo_cliente").Value();
        r.Transportadora = q->FieldByName("sequencial_transportadora").Value();
    }
    return r;
}

std::string TextoCampo(const db::Dataset& consulta, const std::string& campo) {
    const db::Field& f = consulta.FieldByName(campo);
    return f.IsNull() ? std::string() : f.AsString();
}

double NumeroCampo(const db::Dataset& consulta, const std::string& campo) {
    const db::Field& f = consulta.FieldByName(campo);
    return f.IsNull() ? 0.0 : f.AsFloat();
}

// ---- page set-up and the job

void ConfiguraPagina(report::TRDprint& RDprint, const PaginaNota& pagina) {
    RDprint.TamanhoQteColunas = pagina.Colunas;
    RDprint.TamanhoQteLinhas = pagina.Linhas;
    RDprint.TamanhoQteLPP = pagina.LPP;
    RDprint.FonteTamanhoPadrao = pagina.Fonte;
    if (pagina.UsaGerenciadorImpr) RDprint.UsaGerenciadorImpr = *pagina.UsaGerenciadorImpr;
    if (pagina.Preview) RDprint.OpcoesPreview.Preview = *pagina.Preview;
}

TrabalhoNota::TrabalhoNota(report::TRDprint& RDprint) : rd_(RDprint) { rd_.Abrir(); }

TrabalhoNota::~TrabalhoNota() {
    if (rd_.Aberto()) rd_.Abortar();
}

bool SetupUmaVez(report::TRDprint& RDprint) {
    if (RDprint.Tag != 0) return true;
    bool ok = RDprint.Setup();
    RDprint.Tag = 1;
    return ok;
}

void FechaTrabalho(report::TRDprint& RDprint) {
    RDprint.Novapagina();
    SetupUmaVez(RDprint);
    RDprint.Fechar();
}

// ---- the closing blocks of a form

void EscreveEm(report::TRDprint& RDprint, const PosicaoNota& posicao, const std::string& texto,
               report::TFontes fontes) {
    if (!posicao.Existe()) return;
    if (fontes == report::TFontes{}) fontes = posicao.Fontes;
    if (fontes == report::TFontes{})
        RDprint.Imp(posicao.Linha, posicao.Coluna, texto);
    else
        RDprint.ImpF(posicao.Linha, posicao.Coluna, texto, fontes);
}

void EscreveCabecalhoNota(report::TRDprint& rd, const CabecalhoNota& p, const db::Dataset& cab,
                          const std::string& numero) {
    EscreveEm(rd, p.Marca, "XX");
    EscreveEm(rd, p.Numero, numero);
    EscreveEm(rd, p.DescricaoNatureza, TrechoTexto(TextoCampo(cab, "DESCRICAO_NATUREZA_OPERACAO"), 1, 40));
    EscreveEm(rd, p.CodigoNatureza, TextoCampo(cab, "CODIGO_NATUREZA_OPERACAO"));
    EscreveEm(rd, p.Razao, TextoCampo(cab, "RAZAO_SOCIAL_FORNECEDOR"));
    EscreveEm(rd, p.Cgc, FormataCpfCnpj(TextoCampo(cab, "CGC_FORNECEDOR")));
    EscreveEm(rd, p.Emissao, TextoCampo(cab, "DATA_EMISSAO"));
    EscreveEm(rd, p.Endereco, TextoCampo(cab, "ENDERECO_FORNECEDOR"));
    EscreveEm(rd, p.Bairro, TextoCampo(cab, "BAIRRO_FORNECEDOR"));
    EscreveEm(rd, p.Cep, TextoCampo(cab, "CEP_FORNECEDOR"));
    EscreveEm(rd, p.Entrada, TextoCampo(cab, "DATA_ENTRADA"));
    EscreveEm(rd, p.Cidade, TextoCampo(cab, "CIDADE_FORNECEDOR"));
    EscreveEm(rd, p.Fone, TextoCampo(cab, "FONE_FORNECEDOR"));
    EscreveEm(rd, p.Uf, TextoCampo(cab, "UF_FORNECEDOR"));
    EscreveEm(rd, p.Ie, TextoCampo(cab, "IE_FORNECEDOR"));
    // The supplier forms' header has no time of printing.
    if (p.Hora.Existe()) EscreveEm(rd, p.Hora, TextoCampo(cab, "HORA_ENTRADA"));
}

void EscreveTotaisNota(report::TRDprint& rd, const TotaisNota& t, const db::Dataset& cab, const std::string& campoBase) {
    EscreveEm(rd, t.Base, FormataValor(NumeroCampo(cab, campoBase)));
    EscreveEm(rd, t.Icms, FormataValor(NumeroCampo(cab, "VALOR_ICMS")));
    EscreveEm(rd, t.Zero1, "0,00");
    EscreveEm(rd, t.Zero2, "0,00");
    EscreveEm(rd, t.Produtos, ValorAlinhado(NumeroCampo(cab, "TOTAL_PRODUTOS")));
    EscreveEm(rd, t.Frete, FormataValor(NumeroCampo(cab, "FRETE")));
    EscreveEm(rd, t.Zero3, "0,00");
    EscreveEm(rd, t.Zero4, "0,00");
    EscreveEm(rd, t.Ipi, FormataValor(NumeroCampo(cab, "VALOR_IPI")));
    EscreveEm(rd, t.Total, ValorAlinhado(NumeroCampo(cab, "VALOR_TOTAL")));
}

void EscreveTransporteNota(report::TRDprint& rd, const TransporteNota& t, const db::Dataset& cab) {
    EscreveEm(rd, t.Nome, TextoCampo(cab, "RAZAO_SOCIAL_TRANSPORTADORA"));
    EscreveEm(rd, t.TipoFrete, TextoCampo(cab, "TIPO_FRETE"));
    // The compact forms' header has no plate.
    if (t.Placa.Existe()) EscreveEm(rd, t.Placa, TextoCampo(cab, "PLACA_CAMINHAO"), {report::comp12});
    EscreveEm(rd, t.Cgc, FormataCpfCnpj(TextoCampo(cab, "CGC_TRANSPORTADORA")));
    EscreveEm(rd, t.Endereco, TextoCampo(cab, "ENDERECO_TRANSPORTADORA"));
    EscreveEm(rd, t.Cidade, TextoCampo(cab, "CIDADE_TRANSPORTADORA"));
    EscreveEm(rd, t.Uf, TextoCampo(cab, "UF_TRANSPORTADORA"));
    EscreveEm(rd, t.Ie, TextoCampo(cab, "IE_TRANSPORTADORA"));
    EscreveEm(rd, t.Volumes, TextoCampo(cab, "QUANTIDADE_VOLUMES"));
    EscreveEm(rd, t.Especie, TextoCampo(cab, "ESPECIE_VOLUMES"));
    EscreveEm(rd, t.PesoBruto, ValorAlinhado(NumeroCampo(cab, "PESO_BRUTO")));
    EscreveEm(rd, t.PesoLiquido, ValorAlinhado(NumeroCampo(cab, "PESO_LIQUIDO")));
}

// ---- formats

std::string FormataValor(double valor) { return rtl::FormatFloat("###,###,##0.00", valor); }

std::string ValorAlinhado(double valor, int largura) { return AlinhaDireita(FormataValor(valor), largura); }

std::string FormataQuantidade(double quantidade) { return rtl::FormatFloat("00#.###", quantidade); }

std::string FormataAliquota(double aliquota) { return rtl::FormatFloat("#0.0", aliquota); }

std::string FormataNumeroNota(double numero) { return rtl::FormatFloat("000000", numero); }

std::string SeMaiorQueZero(double valor, const std::string& formatado) { return valor > 0 ? formatado : std::string(); }

std::string FormataCpfCnpj(const std::string& documento) {
    if (documento.empty()) return documento;
    auto c = [&](int inicio, int quantidade) { return rtl::Copy(documento, inicio, quantidade); };
    if (rtl::Length(documento) > 11)
        return c(1, 2) + "." + c(3, 3) + "." + c(6, 3) + "/" + c(9, 4) + "-" + c(13, 2);
    return c(1, 3) + "." + c(4, 3) + "." + c(7, 3) + "-" + c(10, 2);
}

std::string TrechoTexto(const std::string& texto, int inicio, int quantidade) {
    return rtl::Copy(texto, inicio, quantidade);
}

std::string CompletaEsquerda(const std::string& texto, int largura) {
    int falta = largura - rtl::Length(texto);
    return falta > 0 ? std::string(static_cast<size_t>(falta), ' ') + texto : texto;
}

std::vector<std::string> FatiasObservacao(const std::string& observacao, int largura, int maximo) {
    std::string linha = TextoEmUmaLinha(observacao);
    std::vector<std::string> fatias;
    for (int i = 0; i < maximo; ++i) {
        std::string fatia = rtl::Copy(linha, 1 + i * largura, largura);
        if (!fatia.empty()) fatias.push_back(fatia);
    }
    return fatias;
}

std::vector<std::string> LinhasObservacao(const std::string& observacao) {
    std::vector<std::string> linhas;
    if (observacao.empty()) return linhas;
    size_t inicio = 0;
    while (true) {
        size_t fim = observacao.find('\n', inicio);
        std::string linha = observacao.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        linhas.push_back(linha);
        if (fim == std::string::npos) break;
        inicio = fim + 1;
    }
    return linhas;
}

std::string ObservacaoSemQuebras(const std::string& observacao) {
    std::string texto = observacao;
    for (char& ch : texto)
        if (ch == '\r' || ch == '\n') ch = ' ';
    return texto;
}

void EscreveObservacaoTresLinhas(report::TRDprint& rd, int linha, int coluna, const std::string& observacao) {
    rd.Imp(linha, coluna, rtl::Copy(observacao, 1, 80));
    rd.Imp(linha + 1, coluna, rtl::Copy(observacao, 81, 80));
    rd.Imp(linha + 2, coluna, rtl::Trim(rtl::Copy(observacao, 161, 80)));
}

std::vector<std::string> FatiasExtenso(double valor, int maximo) {
    rtl::TExtenso extenso;
    extenso.Value = valor;
    std::string texto = rtl::UpperCase(extenso.Text());
    std::vector<std::string> fatias;
    for (int i = 0; i < maximo; ++i) {
        std::string fatia = rtl::Copy(texto, 1 + i * 80, 80);
        if (!fatia.empty()) fatias.push_back(RemoveAcentos(fatia));
    }
    return fatias;
}

// ---- stops

const char* const MensagemLimiteItens = "A nota possui mais itens que o permitido!";

void VerificaLimiteItens(report::TRDprint& RDprint, int linhas, int limite) {
    if (linhas <= limite) return;
    if (RDprint.Aberto()) RDprint.Abortar();
    ui::MessageDlg(MensagemLimiteItens, ui::MsgDlgType::mtInformation, ui::mbOK);
    rtl::Abort();
}

// ---- company dispatch

void DespachaPorEmpresa(ui::Component* AOwner, report::TRDprint* RDprint, double SequencialNotaEntrada,
                        const std::vector<DespachoEmpresa>& despachos, const std::string& tag) {
    rtl::Variant empresa = EmpresaNotaEntrada(SequencialNotaEntrada, tag);
    if (empresa.IsNull()) return;
    const int64_t codigo = empresa.AsInteger();
    for (const DespachoEmpresa& d : despachos) {
        if (d.Empresa != codigo) continue;
        d.Layout(AOwner, RDprint, SequencialNotaEntrada);
        rtl::Abort();
    }
}

}  // namespace korva
