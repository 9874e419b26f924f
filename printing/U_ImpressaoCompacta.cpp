// The compact layouts: one-page forms of two customer firms (Varnicel on 83
// columns of 10 cpi, Quintarol on 175 columns of 20 cpi) that print an
// incoming invoice with the register's customer as addressee and, when the
// invoice has no carrier, the register's carrier. Both share one header
// statement, one items statement and one run; only the positions differ.
#include <string>
#include <vector>

#include "frame/U_Funcoes.h"
#include "platform/db/query.h"
#include "platform/report/dotmatrix.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "printing/U_ImpressaoNotaEntrada.h"
#include "printing/U_LayoutNotaEntrada.h"

namespace korva {

namespace {

using report::TFontes;
using report::TRDprint;

const char* const kMascaraValor = "###,###,##0.00";
const char* const kTag = "/*PRG #7653*/";

using Posicao = PosicaoNota;
Posicao P(int l, int c) { return {l, c, {}}; }
Posicao PF(int l, int c, TFontes f) { return {l, c, f}; }
const Posicao kNaoImprime{};

struct FormularioCompacto {
    int colunas, linhas;
    report::TTamanhoLPP lpp;
    report::TFonteTamanho fonte;
    int primeiraLinhaItem, limiteItens, colunaObservacao;
    // Header.
    Posicao marcaEntrada, numero, descricaoNatureza, codigoNatureza, razaoSocial;
    int tamanhoRazaoSocial;  // 0: whole
    Posicao cgc, emissao, endereco;
    int tamanhoEndereco;
    Posicao bairro, cep, entrada, cidade, fone, uf, ie;
    // Item columns; `fontesItem` for every one when `itemEspecial`.
    bool itemEspecial;
    TFontes fontesItem;
    int cCodigo, cDescricao, cClassificacao, cSituacao, cUnidade, cQuantidade, cUnitario, cTotal, cAliquota;
    // Totals, carrier and number box.
    TotaisNota totais;
    TransporteNota transporte;
    Posicao numeroRodape;
};

const FormularioCompacto& Varnicel() {
    using report::comp12;
    using report::comp17;
    using report::comp20;
    using report::expandido;
    static const FormularioCompacto f{
        83, 72, report::Seis, report::S10cpp, 25, 11, 8,
        P(6, 61), PF(6, 70, {expandido}), PF(11, 2, {comp17}), PF(11, 28, {comp20}), PF(14, 2, {comp17}), 94,
        P(14, 53), P(14, 73), PF(16, 2, {comp17}), 77,
        kNaoImprime, P(16, 62), P(16, 73), P(18, 2), PF(18, 38, {comp17}), P(18, 49), P(18, 53),
        true, {comp12}, 2, 8, 36, 40, 44, 46, 57, 65, 76,
        TotaisNota{P(47, 3), P(47, 20), kNaoImprime, kNaoImprime, P(47, 70),
                   P(49, 3), P(49, 36), kNaoImprime, P(49, 50), P(49, 70)},
        TransporteNota{P(52, 2), P(52, 50), kNaoImprime, P(52, 65), P(54, 2), P(54, 44), P(54, 62), P(54, 66),
                       P(56, 6), P(56, 19), P(56, 56), P(56, 70)},
        PF(69, 71, {expandido})};
    return f;
}

// The unit goes two columns before the quantity, as on the Varnicel form:
// a quantity above zero, ten characters wide from column 100, then covers
// no part of it.
const FormularioCompacto& Quintarol() {
    static const FormularioCompacto f{
        175, 96, report::Oito, report::S20cpp, 32, 20, 2,
        P(4, 125), P(4, 155), P(11, 2), P(11, 62), P(15, 2), 0,
        P(15, 110), P(15, 151), P(17, 2), 0,
        P(17, 90), P(17, 130), P(17, 151), P(20, 2), P(20, 75), P(20, 103), P(20, 115),
        false, {}, 1, 11, 87, 93, 98, 100, 122, 145, 160,
        TotaisNota{P(60, 3), P(60, 40), kNaoImprime, kNaoImprime, P(60, 145),
                   P(63, 3), kNaoImprime, kNaoImprime, P(63, 110), P(63, 145)},
        TransporteNota{P(67, 2), P(67, 89), kNaoImprime, P(67, 135), P(69, 2), P(69, 75), P(69, 124), P(69, 135),
                       P(72, 6), P(72, 30), P(72, 128), P(72, 150)},
        P(90, 151)};
    return f;
}

void Escreve(TRDprint& rd, const Posicao& p, const std::string& texto) { EscreveEm(rd, p, texto); }

std::string Texto(db::Query& q, const char* campo) { return q.FieldByName(campo).AsString(); }

// The header statement: the invoice, the register's customer (not joined to
// the invoice), the invoice's carrier or else the register's, the operation.
std::vector<std::string> SqlCabecalhoCompacto() {
    return {
        "SELECT /*PRG #7653*/ NE.SEQUENCIAL_NOTA_ENTRADA, NE.NOTA_ENTRADA, NE.CODIGO_FORNECEDOR, NE.CODIGO_EMPRESA,",
        "       NE.ESPECIE, NE.SERIE, NE.DATA_ENTRADA, NE.DATA_EMISSAO, NE.TOTAL_PRODUTOS, NE.VALOR_TOTAL, NE.FRETE,",
        "       NE.DESPESAS_ACESSORIAS, NE.USO_INTERNO, NE.ESPECIE_VOLUMES, NE.SITUACAO, NE.SEQUENCIAL_LANCAMENTO,",
        "       NE.PESO_BRUTO, NE.PESO_LIQUIDO,",
        "       NE.OBSERVACOES observacoes_corpo, NE.OBSERVACOES OBSERVACAO_NOTA, NE.DESCONTOS DESCONTO,",
        "       NVL(T.RAZAO_SOCIAL, 'O Mesmo') RAZAO_SOCIAL_TRANSPORTADORA, T.UF UF_TRANSPORTADORA,",
        "       T.CGC CGC_TRANSPORTADORA, T.BAIRRO BAIRRO_TRANSPORTADORA, T.CIDADE CIDADE_TRANSPORTADORA,",
        "       T.INSCRICAO_ESTADUAL IE_TRANSPORTADORA, T.ENDERECO || ' ' || T.NUMERO ENDERECO_TRANSPORTADORA,",
        "       (SELECT SUM(IE.quantidade_und) FROM korva_mat.item_entrada IE",
        "         WHERE IE.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA) QUANTIDADE_VOLUMES,",
        "       '2' TIPO_FRETE,",
        "       CL.CODIGO_CLIENTE, CL.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, CL.NOME_FANTAZIA, CL.CGC CGC_CLIENTE,",
        "       CL.FONE FONE_CLIENTE, CL.FAX FAX_CLIENTE, CL.TIPO_PESSOA, CL.BAIRRO BAIRRO_CLIENTE,",
        "       CL.CIDADE CIDADE_CLIENTE, CL.ENDERECO || ' ' || CL.NUMERO ENDERECO_CLIENTE,",
        "       DECODE(CL.UF, 'EX', NULL, CL.INSCRICAO_ESTADUAL) IE_CLIENTE,",
        "       DECODE(CL.UF, 'EX', NULL, CL.CEP) CEP_CLIENTE,",
        "       DECODE(CL.UF, 'EX', NULL, CL.UF) UF_CLIENTE,",
        "       KORVA_MAT.F_NATUREZA_OPERACAO(NE.SEQUENCIAL_NOTA_ENTRADA) CODIGO_NATUREZA_OPERACAO,",
        "       NAT.NOME DESCRICAO_NATUREZA_OPERACAO,",
        "       KORVA_MAT.F_ALIQUOTA_ICMS(NE.SEQUENCIAL_NOTA_ENTRADA) ALIQUOTA_ICMS,",
        "       KORVA_MAT.F_BASE_ICMS(NE.SEQUENCIAL_NOTA_ENTRADA) BASE_ICMS,",
        "       KORVA_MAT.F_VALOR_ICMS(NE.SEQUENCIAL_NOTA_ENTRADA) VALOR_ICMS,",
        "       KORVA_MAT.F_VALOR_IPI(NE.SEQUENCIAL_NOTA_ENTRADA) VALOR_IPI",
        "  FROM KORVA_MAT.NOTA_ENTRADA NE",
        " INNER JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = :CODIGO_CLIENTE",
        " INNER JOIN KORVA_VEN.TRANSPORTADORA T",
        "    ON T.SEQUENCIAL_TRANSPORTADORA = NVL(NE.SEQUENCIAL_TRANSPORTADORA, :TRANSPORTADORA)",
        "  LEFT JOIN KORVA_MAT.NATUREZA_OPERACAO NAT",
        "    ON NAT.CODIGO_NATUREZA_OPERACAO = KORVA_MAT.NATUREZA_DEVOLUCAO(NE.SEQUENCIAL_NOTA_ENTRADA)",
        " WHERE NE.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada",
    };
}

std::vector<std::string> SqlItensCompacto() {
    return {
        "SELECT /*PRG #7653*/ I.QUANTIDADE_UND, I.UNIDADE_ENTRADA, I.VALOR_UNITARIO_ITEM VALOR_UNITARIO,",
        "       I.VALOR_TOTAL, I.CODIGO_MATERIAL, NVL(I.DETALHES, M.NOME) DESCRICAO, C.CODIGO_NCM,",
        "       I.CODIGO_SITUACAO_TRIBUTARIA, 0 DESCONTO, I.ICMS ALIQUOTA_ICMS, C.CODIGO_CLASSIFICACAO",
        "  FROM KORVA_MAT.ITEM_ENTRADA I",
        " INNER JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL",
        "  LEFT JOIN KORVA_VEN.PRODUTO P ON P.CODIGO_MATERIAL = I.CODIGO_MATERIAL",
        "  LEFT JOIN KORVA_FIS.CLASSIFICACAO_FISCAL C ON C.ID_CLASSIFICACAO_FISCAL = P.ID_CLASSIFICACAO_FISCAL",
        " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
        " ORDER BY M.NOME",
    };
}

void ImprimeCompacto(const FormularioCompacto& f, ui::Component* AOwner, TRDprint* RDprint,
                     double SequencialNotaEntrada) {
    const RegistroImpressao registro = LeRegistroImpressao(AOwner, SequencialNotaEntrada, kTag);

    auto consultaCabecalho = NovaConsultaNota(SqlCabecalhoCompacto());
    db::Query& cabecalho = *consultaCabecalho;
    cabecalho.ParamByName("sequencial_nota_entrada").SetAsFloat(SequencialNotaEntrada);
    AtribuiFloat(cabecalho, "CODIGO_CLIENTE", registro.CodigoCliente);
    AtribuiFloat(cabecalho, "TRANSPORTADORA", registro.Transportadora);
    cabecalho.Open();
    cabecalho.First();

    TRDprint& rd = *RDprint;
    ConfiguraPagina(rd, {f.colunas, f.linhas, f.lpp, f.fonte, true, true});
    // Stopped at the item limit or without a header row, the job is dropped.
    TrabalhoNota trabalho(rd);
    {
        auto consultaItens = NovaConsultaNota(SqlItensCompacto());
        db::Query& itens = *consultaItens;
        while (!cabecalho.Eof()) {
            db::Query& q = cabecalho;
            Escreve(rd, f.marcaEntrada, "XX");
            Escreve(rd, f.numero, FormataNumeroNota(q.FieldByName("NOTA_ENTRADA").AsFloat()));
            Escreve(rd, f.descricaoNatureza, rtl::Copy(Texto(q, "DESCRICAO_NATUREZA_OPERACAO"), 1, 40));
            Escreve(rd, f.codigoNatureza, Texto(q, "CODIGO_NATUREZA_OPERACAO"));
            std::string razao = Texto(q, "RAZAO_SOCIAL_CLIENTE");
            Escreve(rd, f.razaoSocial, f.tamanhoRazaoSocial ? rtl::Copy(razao, 1, f.tamanhoRazaoSocial) : razao);
            Escreve(rd, f.cgc, FormataCpfCnpj(Texto(q, "CGC_CLIENTE")));
            Escreve(rd, f.emissao, Texto(q, "DATA_EMISSAO"));
            std::string endereco = Texto(q, "ENDERECO_CLIENTE");
            Escreve(rd, f.endereco, f.tamanhoEndereco ? rtl::Copy(endereco, 1, f.tamanhoEndereco) : endereco);
            Escreve(rd, f.bairro, Texto(q, "BAIRRO_CLIENTE"));
            Escreve(rd, f.cep, Texto(q, "CEP_CLIENTE"));
            Escreve(rd, f.entrada, Texto(q, "DATA_ENTRADA"));
            Escreve(rd, f.cidade, Texto(q, "CIDADE_CLIENTE"));
            Escreve(rd, f.fone, Texto(q, "FONE_CLIENTE"));
            Escreve(rd, f.uf, Texto(q, "UF_CLIENTE"));
            Escreve(rd, f.ie, Texto(q, "IE_CLIENTE"));

            itens.Close();
            itens.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(SequencialNotaEntrada);
            itens.Open();
            int quantidade = 0;
            for (itens.First(); !itens.Eof(); itens.Next()) {
                int linha = f.primeiraLinhaItem + quantidade;
                ++quantidade;
                auto item = [&](int coluna, const std::string& texto) {
                    if (f.itemEspecial)
                        rd.ImpF(linha, coluna, texto, f.fontesItem);
                    else
                        rd.Imp(linha, coluna, texto);
                };
                auto acimaDeZero = [&](int coluna, const char* campo, const char* mascara, int largura) {
                    double v = itens.FieldByName(campo).AsFloat();
                    if (v > 0) item(coluna, CompletaEsquerda(rtl::FormatFloat(mascara, v), largura));
                };
                item(f.cCodigo, CompletaEsquerda(itens.FieldByName("CODIGO_MATERIAL").AsString(), 5));
                item(f.cDescricao, rtl::Copy(itens.FieldByName("DESCRICAO").AsString(), 1, 28));
                item(f.cClassificacao, rtl::Copy(itens.FieldByName("CODIGO_CLASSIFICACAO").AsString(), 1, 4));
                item(f.cSituacao, itens.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString());
                item(f.cUnidade, itens.FieldByName("UNIDADE_ENTRADA").AsString());
                acimaDeZero(f.cQuantidade, "QUANTIDADE_UND", "#,##0.00", 10);
                acimaDeZero(f.cUnitario, "VALOR_UNITARIO", kMascaraValor, 7);
                acimaDeZero(f.cTotal, "VALOR_TOTAL", kMascaraValor, 10);
                acimaDeZero(f.cAliquota, "ALIQUOTA_ICMS", "#0", 0);
            }
            VerificaLimiteItens(rd, quantidade, f.limiteItens);

            // Every stored line, empty ones included, from the line after the last item.
            int linha = f.primeiraLinhaItem + quantidade;
            for (const std::string& l : LinhasObservacao(Texto(q, "observacoes_corpo")))
                rd.Imp(linha++, f.colunaObservacao, l);

            EscreveTotaisNota(rd, f.totais, q, "BASE_ICMS");
            EscreveTransporteNota(rd, f.transporte, q);
            Escreve(rd, f.numeroRodape, FormataNumeroNota(q.FieldByName("NOTA_ENTRADA").AsFloat()));

            cabecalho.Next();
            FechaTrabalho(rd);
            MarcaNotaImpressa(SequencialNotaEntrada, kTag);
        }
    }
}

}  // namespace

KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaVarnicel) {
    ImprimeCompacto(Varnicel(), AOwner, RDprint, SequencialNotaEntrada);
}

KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaQuintarol) {
    ImprimeCompacto(Quintarol(), AOwner, RDprint, SequencialNotaEntrada);
}

}  // namespace korva
