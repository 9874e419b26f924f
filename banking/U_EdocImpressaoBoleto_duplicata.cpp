// The built-in duplicate ("duplicata") of the bank-slip issuing screen: one
// A4 page per receivable of the invoices listed under key 8 of
// KORVA.CLAUSULA_IN, the duplicate printed twice (1ª and 2ª via). Positions
// are millimetres from the detail band's top left.
#include "banking/U_EdocImpressaoBoleto.h"

#include "frame/U_KORVA.h"
#include "platform/db/dataset.h"
#include "platform/report/dataset_source.h"
#include "platform/report/image.h"

namespace korva {

namespace {

constexpr double kSegundaVia = 140.229;

// One selection of the duplicate: the link of title and invoice differs.
// Both show the title's own value and its words: an order's instalments
// each collect their own part, never the whole invoice.
std::string Selecao(const std::string& ligacao) {
    return "SELECT EMP.RAZAO_SOCIAL EMPRESA, EMP.ENDERECO || ' ' || EMP.NUMERO ENDERECO_EMPRESA, EMP.BAIRRO bairro_empresa,\n"
           "       EMP.CIDADE || '-' || EMP.UF || '             ' || 'Fone ' || EMP.FONE CIDADE_FONE_EMPRESA,\n"
           "       'Insc. CNPJ: ' || EMP.CGC || '             ' || 'Insc. Est.: ' || EMP.INSCRICAO_ESTADUAL CNPJ_INSC_EMPRESA,\n"
           "       N.NOTA_SAIDA NUMERO_FATURA, N.VALOR_TOTAL VALOR_FATURA, T.NUMERO_TITULO NUMERO_DUPLICATA,\n"
           "       T.VALOR VALOR_DUPLICATA, T.DATA_EMISSAO, T.DATA_VENCIMENTO, T.DESCONTO, T.DATA_DESCONTO,\n"
           "       C.NOME SACADO, C.ENDERECO || ' ' || C.NUMERO ENDERECO, C.CIDADE, C.UF, C.CEP,\n"
           "       KORVA.FORMATA_CNPJ(C.CGC) CNPJ, C.INSCRICAO_ESTADUAL,\n"
           "       '**' || KORVA.EXTENSO(T.VALOR) || '**' VALOR_EXTENSO, N.SEQUENCIAL_NOTA_SAIDA, EMP.LOGOTIPO,\n"
           "       'Reconheço (cemos) a exatidão desta DUPLICATA DE VENDA MERCANTIL, na importância acima que pagarei à '"
           " || EMP.RAZAO_SOCIAL || '., ou à sua ordem na praça e vencimento acima indicados.' MENSAGEM,\n"
           "       T.SEQUENCIAL_TITULO_RECEBER\n"
           "  FROM KORVA_FIN.TITULO_RECEBER T\n"
           "  JOIN KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER\n"
           "  LEFT JOIN KORVA_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA\n"
           "  JOIN KORVA_MAT.NOTA_SAIDA N ON " + ligacao + "\n"
           "  JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE\n"
           "  JOIN KORVA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n"
           " WHERE T.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS EP)\n"
           "   AND N.SEQUENCIAL_NOTA_SAIDA IN (SELECT CI.NUMERO FROM KORVA.CLAUSULA_IN CI WHERE CI.CHAVE = 8)\n";
}

report::Label& Rotulo(report::Band& b, const std::string& nome, report::Rect caixa, const std::string& texto,
                      double tamanho = 10, bool negrito = false) {
    auto& l = b.AddLabel(nome, caixa, texto);
    l.font.Size = tamanho;
    l.font.Bold = negrito;
    return l;
}

report::DBText& Dado(report::Band& b, const std::string& nome, report::Rect caixa, const std::string& campo,
                     double tamanho = 10, bool negrito = false, report::Align alinhamento = report::Align::Left) {
    auto& t = b.AddDBText(nome, caixa, campo);
    t.font.Size = tamanho;
    t.font.Bold = negrito;
    t.Alignment = alinhamento;
    return t;
}

void Caixa(report::Band& b, const std::string& nome, report::Rect caixa) {
    b.AddShape(nome, caixa, report::ShapeKind::Rectangle);
}

void Linha(report::Band& b, const std::string& nome, double x, double y, double w) {
    b.AddShape(nome, {x, y, w, 0}, report::ShapeKind::HorizontalLine);
}

void Vertical(report::Band& b, const std::string& nome, double x, double y, double h) {
    b.AddShape(nome, {x, y, 0, h}, report::ShapeKind::VerticalLine);
}

// A silver header cell behind a caption.
void Cinza(report::Band& b, const std::string& nome, report::Rect caixa, const std::string& texto) {
    auto& l = Rotulo(b, nome, caixa, texto, 10, true);
    l.Transparent = false;
    l.BackColor = report::Color::Silver();
    l.Alignment = report::Align::Center;
}

// One copy of the duplicate, its top `y` mm below the band's.
void Via(report::Band& b, double y, int via) {
    const std::string s = std::to_string(via);
    const double larg = 195.792;
    // Frames.
    Caixa(b, "ppMoldura" + s, {0, y + 0.529, 197.3, 133.615});
    Caixa(b, "ppCaixaLogo" + s, {0.794, y + 1.588, 54.769, 30.956});
    Caixa(b, "ppCaixaEmpresa" + s, {56.092, y + 1.588, 140.494, 23.548});
    Caixa(b, "ppCaixaEmissao" + s, {56.092, y + 25.665, 140.494, 6.879});
    Cinza(b, "ppCinzaFatura" + s, {0.794, y + 33.073, 45.508, 6.0}, "");
    Cinza(b, "ppCinzaDuplicata" + s, {46.302, y + 33.073, 45.773, 6.0}, "");
    Cinza(b, "ppCinzaVencimento" + s, {92.075, y + 33.073, 38.1, 6.0}, "");
    Caixa(b, "ppCaixaTabela" + s, {0.794, y + 33.073, 129.382, 18.256});
    Vertical(b, "ppVertical1" + s, 23.813, y + 39.073, 12.256);
    Vertical(b, "ppVertical2" + s, 46.302, y + 33.073, 18.256);
    Vertical(b, "ppVertical3" + s, 68.792, y + 39.073, 12.256);
    Vertical(b, "ppVertical4" + s, 92.075, y + 33.073, 18.256);
    Linha(b, "ppLinhaCabecalho" + s, 0.794, y + 39.073, 129.382);
    Caixa(b, "ppCaixaBanco" + s, {130.704, y + 33.073, 65.881, 25.400});
    Caixa(b, "ppCaixaDesconto" + s, {0.794, y + 51.065, 129.382, 7.408});
    Caixa(b, "ppCaixaSacado" + s, {0.794, y + 59.267, larg, 24.077});
    for (double h : {64.029, 68.792, 73.554, 78.317}) Linha(b, "ppLinhaSacado" + s + "_" + std::to_string(int(h)), 0.794, y + h, larg);
    auto& extenso = Rotulo(b, "ppCinzaExtenso" + s, {0.794, y + 83.873, larg, 11.906}, "");
    extenso.Transparent = false;
    extenso.BackColor = report::Color::Silver();
    Caixa(b, "ppCaixaExtenso" + s, {0.794, y + 83.873, larg, 11.906});
    Caixa(b, "ppCaixaRotuloExtenso" + s, {0.794, y + 83.873, 34.131, 11.906});
    Caixa(b, "ppCaixaMensagem" + s, {0.794, y + 96.309, larg, 21.167});
    Caixa(b, "ppCaixaAssinatura" + s, {0.794, y + 118.004, larg, 15.610});

    // Company block.
    auto& logo = b.AddImage("ppLogotipo" + s, {2.117, y + 3.175, 51.858, 28.046});
    logo.Stretch = false;
    logo.Tag = via;
    auto& empresa = Dado(b, "ppEmpresa" + s, {61.383, y + 3.440, 129.911, 6}, "EMPRESA", 12, true, report::Align::Center);
    empresa.font.Italic = true;
    for (const auto& [nome, campo, topo] : {std::tuple{"ppEnderecoEmpresa", "ENDERECO_EMPRESA", 10.054},
                                           std::tuple{"ppCidadeFone", "CIDADE_FONE_EMPRESA", 15.081},
                                           std::tuple{"ppCnpjInsc", "CNPJ_INSC_EMPRESA", 19.579}}) {
        auto& t = Dado(b, nome + s, {61.383, y + topo, 129.911, 4.5}, campo, 10, false, report::Align::Center);
        t.font.Italic = true;
    }
    Rotulo(b, "ppLabelEmissao" + s, {61.383, y + 26.988, 34, 5}, "DATA DE EMISSÃO:", 10, true);
    Dado(b, "ppDataEmissao" + s, {96.309, y + 26.988, 30, 5}, "DATA_EMISSAO", 12, true, report::Align::Right);

    // Invoice and duplicate table.
    Rotulo(b, "ppLabelFatura" + s, {14.288, y + 34.131, 30, 4.5}, "F A T U R A", 10, true);
    Rotulo(b, "ppLabelDuplicata" + s, {54.504, y + 34.131, 36, 4.5}, "D U P L I C A T A", 10, true).Alignment =
        report::Align::Center;
    Rotulo(b, "ppLabelVencimento" + s, {98.690, y + 35.454, 28, 4.5}, "VENCIMENTO", 10, true);
    Rotulo(b, "ppLabelInstituicao" + s, {136.261, y + 34.131, 58, 4.5}, "Para uso da Instituição Financeira", 10);
    const double colunas[] = {1.588, 24.342, 46.831, 69.321};
    const char* titulos[] = {"Valor R$", "Número", "Valor R$", "N° Ordem"};
    const char* campos[] = {"VALOR_FATURA", "NUMERO_FATURA", "VALOR_DUPLICATA", "NUMERO_DUPLICATA"};
    for (int i = 0; i < 4; ++i) {
        Rotulo(b, "ppTituloColuna" + std::to_string(i) + "_" + s, {colunas[i], y + 39.688, 21.5, 4.5}, titulos[i])
            .Alignment = report::Align::Center;
        Dado(b, std::string("pp") + campos[i] + s, {colunas[i], y + 45.773, 21.5, 4.5}, campos[i], 10, false,
             report::Align::Center);
    }
    Dado(b, "ppDataVencimento" + s, {92.075, y + 45.773, 37.571, 4.5}, "DATA_VENCIMENTO", 11, true, report::Align::Center);

    // Discount row.
    Rotulo(b, "ppLabelDesconto" + s, {1.852, y + 53.711, 21, 4.5}, "Desconto de ");
    Dado(b, "ppDesconto" + s, {23.548, y + 53.711, 54, 4.5}, "DESCONTO");
    Rotulo(b, "ppLabelAte" + s, {78.317, y + 53.711, 5, 4.5}, "até");
    Dado(b, "ppDataDesconto" + s, {83.608, y + 53.711, 40, 4.5}, "DATA_DESCONTO");

    // Payer block: labels right-aligned ending at 24.871, texts from 27.252.
    const struct {
        const char* rotulo;
        const char* campo;
        double topo;
    } sacado[] = {{"Nome Sacado:", "SACADO", 59.796},
                  {"Endereço:", "ENDERECO", 64.558},
                  {"Município:", "CIDADE", 69.321},
                  {"Praça Pagto.:", "CIDADE", 74.083},
                  {"Insc. CNPJ N°:", "CNPJ", 78.846}};
    int n = 0;
    for (const auto& l : sacado) {
        const std::string k = std::to_string(n++) + "_" + s;
        Rotulo(b, "ppLabelSacado" + k, {0.8, y + l.topo, 24.071, 4.5}, l.rotulo).Alignment = report::Align::Right;
        Dado(b, "ppSacado" + k, {27.252, y + l.topo, 75, 4.5}, l.campo, 10, true);
    }
    Rotulo(b, "ppLabelUF" + s, {112.448, y + 69.321, 13.5, 4.5}, "Estado:").Alignment = report::Align::Right;
    Dado(b, "ppUF" + s, {126.736, y + 69.321, 10, 4.5}, "UF", 10, true);
    Rotulo(b, "ppLabelCep" + s, {149.754, y + 69.321, 10.5, 4.5}, "Cep:").Alignment = report::Align::Right;
    Dado(b, "ppCep" + s, {161.132, y + 69.321, 30, 4.5}, "CEP", 10, true);
    Rotulo(b, "ppLabelIE" + s, {103.188, y + 78.846, 23.3, 4.5}, "Inscr. Est. N°:").Alignment = report::Align::Right;
    Dado(b, "ppIE" + s, {127.000, y + 78.846, 50, 4.5}, "INSCRICAO_ESTADUAL", 10, true);

    // Amount in words.
    Rotulo(b, "ppLabelValorPor" + s, {6.615, y + 85.196, 26, 4.5}, "VALOR POR", 10, true);
    Rotulo(b, "ppLabelExtenso" + s, {6.615, y + 89.959, 26, 4.5}, "EXTENSO", 10, true);
    auto& valorExtenso = b.AddMemo("ppValorExtenso" + s, {36.513, y + 85.990, 157.692, 7.673});
    valorExtenso.DataField = "VALOR_EXTENSO";
    valorExtenso.Alignment = report::Align::Center;

    auto& mensagem = b.AddMemo("ppMensagem" + s, {1.588, y + 97.102, 193.940, 8.202});
    mensagem.DataField = "MENSAGEM";

    // Signatures.
    Rotulo(b, "ppLabelEm" + s, {3.969, y + 109.273, 60, 4}, "Em ______/_______/_______");
    Rotulo(b, "ppLabelDataAceite" + s, {3.969, y + 113.506, 60, 4}, "Data do Aceite", 8);
    Linha(b, "ppLinhaSacadoAss" + s, 110.067, y + 112.8, 80);
    Rotulo(b, "ppLabelAssSacado" + s, {110.067, y + 113.506, 80, 4}, "Assinatura do Sacado", 8).Alignment =
        report::Align::Center;
    Dado(b, "ppEmpresaAss" + s, {27.252, y + 118.798, 150, 6}, "EMPRESA", 12, true, report::Align::Center);
    Linha(b, "ppLinhaEmitente" + s, 27.252, y + 125.677, 150);
    Rotulo(b, "ppLabelAssEmitente" + s, {27.252, y + 129.911, 150, 4}, "Assinatura do emitente", 8).Alignment =
        report::Align::Center;
    Rotulo(b, "ppVia" + s, {190.236, y + 130.440, 7, 3}, via == 1 ? "1ª Via" : "2ª Via", 6, true);
}

}  // namespace

void TF_eDocImpressaoBoleto::CriaDuplicata() {
    Q_Duplicata = CriaConsulta(this, "Q_Duplicata");
    Q_Duplicata->SQL.SetText("SELECT /*PRG# 9070*/ D.* FROM (\n" +
                             Selecao("N.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA") +
                             // LOGOTIPO is a blob: the two selections are joined without a duplicate check.
                             " UNION ALL\n" +
                             Selecao("R.SEQUENCIAL_NOTA_SAIDA IS NULL AND N.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO") +
                             ") D\n ORDER BY D.SACADO, D.NUMERO_FATURA, D.DATA_VENCIMENTO");
    DS_Duplicata = std::make_unique<db::DataSource>(Q_Duplicata);

    ppRpDuplicata = std::make_unique<TppReport>();
    TppReport& r = *ppRpDuplicata;
    r.Title = "Duplicata";
    r.Page = report::PageSize::A4();
    r.Margins = {6.35, 6.35, 6.35, 6.35};
    r.PrintIfEmpty = false;
    report::Band& detalhe = r.AddBand(report::BandKind::Detail, "ppDetailBand1", 278.871);
    Via(detalhe, 0, 1);
    Via(detalhe, kSegundaVia, 2);
    // The company's logo of the current row, on both copies.
    detalhe.BeforePrint = [this](report::Band& b, bool&) {
        std::shared_ptr<report::Image> imagem;
        if (db::Field* f = Q_Duplicata->FindField("LOGOTIPO"); f && !f->IsNull()) {
            try {
                const rtl::Bytes bytes = f->AsBytes();
                imagem = std::make_shared<report::Image>(report::Image::FromBytes(bytes));
            } catch (const std::exception&) {
                imagem.reset();  // an unreadable logo leaves the box empty
            }
        }
        for (const char* nome : {"ppLogotipo1", "ppLogotipo2"})
            if (auto* e = b.FindAs<report::ImageElement>(nome)) e->Picture = imagem;
    };
}

bool TF_eDocImpressaoBoleto::ImprimeDuplicata() {
    Q_Duplicata->Close();
    Q_Duplicata->Open();
    if (Q_Duplicata->IsEmpty()) return false;
    for (const char* campo : {"VALOR_FATURA", "VALOR_DUPLICATA"}) Q_Duplicata->FieldByName(campo).DisplayFormat = "#,0.00;-#,0.00";
    for (const char* campo : {"DATA_EMISSAO", "DATA_VENCIMENTO", "DATA_DESCONTO"})
        Q_Duplicata->FieldByName(campo).DisplayFormat = "dd/mm/yyyy";
    report::DatasetSource fonte(*Q_Duplicata);
    ppRpDuplicata->DataSet = &fonte;
    Preview(ppRpDuplicata.get());
    ppRpDuplicata->DataSet = nullptr;
    return true;
}

}  // namespace korva
