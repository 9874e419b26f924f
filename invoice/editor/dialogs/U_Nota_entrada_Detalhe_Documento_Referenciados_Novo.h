// "Detalhes Documentos Relacionados": one document the invoice refers to,
// of the kind the invoice's header chooses (entry note, exit note, cattle
// receipt, producer note or CT-e), on the tab of that kind. It edits the
// current row of the editor's q_DocumentosRelacionados; the editor's check
// before posting reads the active tab and the keys chosen here.
#pragma once

#include <string>

#include "frame/forms/C_DetailGrid5.h"
#include "platform/rtl/variant.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/stdctrls.h"

namespace db {
class Query;
}

namespace korva {

class TF_Nota_Entrada_Detalhe_Novo;

class TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo : public TF_DetailGrid5 {
public:
    TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo(ui::Component* owner, TF_Nota_Entrada_Detalhe_Novo* editor);
    const char* ClassName() const override { return "TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo"; }

    ui::PageControl* pc_Notas;
    ui::TabSheet* ts_nota_entrada;
    ui::TabSheet* ts_nota_saida;
    ui::TabSheet* TabNFP;
    ui::TabSheet* TabNP;
    ui::TabSheet* TabCTe;
    // entry note
    ui::DBText* DBTextEmpresaEntrada;
    ui::DBEdit* edt_fornecedor_cliente_ne;
    ui::SpeedButton* b_fornecedor_cliente_ne;
    ui::DBText* DBTextFornClienteEntrada;
    ui::DBEdit* edt_numero_nota_ne;
    ui::SpeedButton* b_numero_nota_ne;
    ui::DBEdit* edt_especie_ne;
    ui::DBEdit* edt_serie_ne;
    ui::DBEdit* DBEditChaveAcessoNE;
    ui::DBText* DBTextDataEntrada;
    ui::Label* lblValorRateio;
    ui::DBEdit* DBEditValorRateio;
    // exit note
    ui::DBText* DBTextEmpresaSaida;
    ui::DBEdit* edt_romaneio_ns;
    ui::SpeedButton* b_romaneio_ns;
    ui::DBEdit* edt_numero_nota_ns;
    ui::SpeedButton* b_numero_nota_ns;
    ui::DBText* txt_numero_documento_ns;
    ui::DBEdit* edt_especie_ns;
    ui::DBEdit* edt_serie_ns;
    ui::DBEdit* dbeditChaveAcessoNS;
    // cattle receipt
    ui::DBText* DBTextEmpresaNFP;
    ui::DBEdit* edtforn;
    ui::SpeedButton* B_FORN;
    ui::DBText* DBTextFornecedor;
    ui::DBEdit* EDTnfp;
    ui::SpeedButton* BT_NFP;
    ui::DBText* DBTextNotaFP;
    ui::DBEdit* edtRecebimento;
    ui::SpeedButton* b_recebimento;
    ui::DBEdit* edtSerie;
    ui::DBEdit* Editvalor;
    ui::DBText* DBTextValor;
    // producer note
    ui::DBLookupComboBox* DBLookupComboBox1;
    ui::DBComboBox* DBComboBox1;  // species
    ui::DBEdit* DBEdit10ChaveAcesso;
    ui::DBEdit* DBEdit1;  // number
    ui::DBEdit* DBEdit8;  // series
    ui::DBEdit* DBEdit2;  // producer
    ui::SpeedButton* SpeedButton3;
    ui::DBText* DBText1;
    ui::DBEdit* DBEdit3;  // rural property
    ui::SpeedButton* SpeedButton12;
    ui::DBText* DBText2;
    ui::DBEdit* AdrockDBDateTimeEdit2;  // issue date
    db::Query* Q_modeloDocumentoFiscal;
    // CT-e
    ui::DBEdit* edtNumeroCTe;
    ui::SpeedButton* spbBuscaCTe;

    std::string sql_busca;
    rtl::Variant result;
    std::string seq_anterior, seq_atual, cgc_anterior, cgc_atual, rom_anterior, rom_atual;
    rtl::Variant nota_entrada_relacionada;
    rtl::Variant nota_saida_relacionada;
    double vPecuaristaOld = 0;

    void FormShow(ui::Component* Sender) override;
    void pc_NotasChange(ui::Component* Sender);
    void B_NovoClick(ui::Component* Sender) override;
    void B_GravaClick(ui::Component* Sender) override;
    void b_pesquisaClick(ui::DBEdit* edt_resultado, const std::string& sql, ui::Component* sender, int coluna);
    void limparCampos();

    void b_fornecedor_cliente_neClick(ui::Component* Sender);
    void edt_fornecedor_cliente_neEnter(ui::Component* Sender);
    void edt_fornecedor_cliente_neExit(ui::Component* Sender);
    void b_numero_nota_neClick(ui::Component* Sender);
    void edt_numero_nota_neEnter(ui::Component* Sender);
    void edt_numero_nota_neExit(ui::Component* Sender);
    void b_romaneio_nsClick(ui::Component* Sender);
    void edt_romaneio_nsEnter(ui::Component* Sender);
    void edt_romaneio_nsExit(ui::Component* Sender);
    void b_numero_nota_nsClick(ui::Component* Sender);
    void edt_numero_nota_nsEnter(ui::Component* Sender);
    void edt_numero_nota_nsExit(ui::Component* Sender);
    void B_FORNClick(ui::Component* Sender);
    void edtfornExit(ui::Component* Sender);
    void BT_NFPClick(ui::Component* Sender);
    void EDTnfpExit(ui::Component* Sender);
    void b_recebimentoClick(ui::Component* Sender);
    void edtRecebimentoExit(ui::Component* Sender);
    void DBLookupComboBox1CloseUp(ui::Component* Sender);
    void SpeedButton3Click(ui::Component* Sender);
    void DBEdit2Enter(ui::Component* Sender);
    void DBEdit2Exit(ui::Component* Sender);
    void SpeedButton12Click(ui::Component* Sender);
    void DBEdit3Exit(ui::Component* Sender);
    void spbBuscaCTeClick(ui::Component* Sender);
    void edtNumeroCTeEnter(ui::Component* Sender);
    void edtNumeroCTeExit(ui::Component* Sender);

    // The entry note of the partner and number typed (the first found); Null when none.
    rtl::Variant BuscaNotaEntrada(const std::string& parceiro, const std::string& numero);

private:
    TF_Nota_Entrada_Detalhe_Novo* editor_;
    db::Query& Linha() const { return *MainTable; }
    void Libera(ui::Control* campo, ui::SpeedButton* botao, bool liberado);
    std::string Tipo() const;
    void PreparaProdutor();
};

}  // namespace korva
