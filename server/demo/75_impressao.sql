-- Demo data of the e-document screens' printing: company 1 stamps its
-- cancelled notes, so "Imprime" on the cancelled 304 (71_edoc_nativo.sql)
-- prints the conference report titled "Documento Cancelado"; the
-- authorised 303 prints its DANFE from the XML the demo authority keeps.
-- Company 6 (Paraguay) issues no NF-e and prints its notes on its own form:
-- load 62010 holds its notes 6201 and 6202 in typing, on orders of the
-- category "VENTA" whose layout is the form "FACTURA"; the note 6203 of the
-- category "REMESSA", which has no form, stops a print run at itself.

UPDATE KORVA_VEN.PARAMETROS SET NFE_TARJA_CANCELADA = 1 WHERE CODIGO_EMPRESA = 1;

INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, CONTROLA_NUMERACAO_NOTA, ESPECIE, SERIE)
  SELECT 6, 0, 'NF', '1' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 6);
UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_NFE = 0 WHERE CODIGO_EMPRESA = 6;

-- The form: 18 x 18 cm, the header fields and the items' composed lines
-- (its id from the layouts' sequence, as the designer numbers them).
INSERT INTO KORVA_FIS.LAYOUT_NOTA_FISCAL (ID_LAYOUT_NOTA_FISCAL, DESCRICAO, LAYOUT)
  VALUES (KORVA_FIS.SQ_LAYOUT_NOTA_FISCAL.NEXTVAL, 'FACTURA', 'KORVA-REPORT 1
report title="FACTURA" paper="180 180" margins="6 6 6 6" pipeline="RBpp_ItemNota"
band kind=title name="ppTitleBand1" height=40
label name="lblTitulo" box="0 0 168 8" size=14 bold=1 align=center caption="FACTURA"
label name="lblNumero" box="0 10 25 5" bold=1 caption="Número:"
field name="txtNumero" box="25 10 40 5" pipeline="RBpp_NotaFiscal" field="NUMERO_DOCUMENTO"
label name="lblFecha" box="100 10 25 5" bold=1 caption="Fecha:"
field name="txtFecha" box="125 10 43 5" pipeline="RBpp_NotaFiscal" field="DATA_EMISSAO"
label name="lblCliente" box="0 16 25 5" bold=1 caption="Cliente:"
field name="txtCliente" box="25 16 143 5" pipeline="RBpp_NotaFiscal" field="NOME_DEST"
label name="lblContado" box="0 22 25 5" bold=1 caption="Contado:"
field name="txtContado" box="25 22 10 5" pipeline="RBpp_NotaFiscal" field="SAIDA"
field name="txtRodape" box="0 28 168 5" pipeline="RBpp_NotaFiscal" field="RODAPE"
band kind=columnheader name="ppColumnHeaderBand1" height=6 framebottom=1
label name="lblDescricao" box="0 0 120 5" bold=1 caption="Descripción"
label name="lblTotal" box="130 0 38 5" bold=1 align=right caption="Total"
band kind=detail name="ppDetailBand1" height=6
field name="txtLinha" box="0 0 120 5" pipeline="RBpp_ItemNota" field="LINHA_COMPOSTA"
field name="txtTotal" box="130 0 38 5" pipeline="RBpp_ItemNota" field="VALOR_TOTAL" format="#,##0.00" align=right
band kind=summary name="ppSummaryBand1" height=14
label name="lblSon" box="0 2 20 5" bold=1 caption="Son:"
field name="txtExtenso" box="20 2 148 5" pipeline="RBpp_NotaFiscal" field="VALOR_TOTAL_EXTENSO"
label name="lblIva" box="0 8 30 5" bold=1 caption="IVA 10%:"
field name="txtIva" box="30 8 40 5" pipeline="RBpp_NotaFiscal" field="VALOR_IVA10" format="#,##0.00"
');
INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ID_LAYOUT_NOTA_FISCAL)
  SELECT 62002, 'VENTA', MAX(ID_LAYOUT_NOTA_FISCAL) FROM KORVA_FIS.LAYOUT_NOTA_FISCAL WHERE DESCRICAO = 'FACTURA';
INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO) VALUES (62003, 'REMESSA');

INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, NUMERO_ROMANEIO, CODIGO_EMPRESA, DATA)
  VALUES (62010, 62010, 6, TRUNC(SYSDATE));

-- The three notes, each on an order of its own, with two item lines.
INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_CATEGORIA_PEDIDO,
    SEQUENCIAL_ROMANEIO)
  SELECT 62020 + N, 8800 + N, 6, DECODE(N, 3, 62003, 62002), 62010
    FROM (SELECT 1 N FROM DUAL UNION ALL SELECT 2 FROM DUAL UNION ALL SELECT 3 FROM DUAL);
INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO, SITUACAO, USUARIO_CRIACAO,
    DATA_CRIACAO, TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, NOME_DEST, VALOR_TOTAL, ESPECIE, DATA_EMISSAO)
  SELECT 62030 + N, 6, 1, 1, 'D', 'DEMO', TRUNC(SYSDATE) + 8/24, 1, 6200 + N, '1',
         DECODE(N, 1, 'SUPERMERCADO ASUNCION S.A.', 2, 'CARNICERIA EL GAUCHO', 'DEPOSITO CIUDAD DEL ESTE'),
         1100 * N, 'NF', TRUNC(SYSDATE)
    FROM (SELECT 1 N FROM DUAL UNION ALL SELECT 2 FROM DUAL UNION ALL SELECT 3 FROM DUAL);
INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL, SEQUENCIAL_ROMANEIO,
    SEQUENCIAL_PEDIDO)
  SELECT 62040 + N, 6, 6200 + N, 62030 + N, 62010, 62020 + N
    FROM (SELECT 1 N FROM DUAL UNION ALL SELECT 2 FROM DUAL UNION ALL SELECT 3 FROM DUAL);
INSERT INTO KORVA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, NUMERO_ITEM, CODIGO_PRODUTO, DESCRICAO, UNIDADE,
    QUANTIDADE, QUANTIDADE_COMERCIAL, VALOR_UNITARIO, VALOR_TOTAL, ALIQUOTA_ICMS)
  SELECT 62050 + N * 2 + I, 62030 + N, I, DECODE(I, 1, 'P101', 'P102'), DECODE(I, 1, 'PICANHA', 'COSTILLA'), 'KG',
         10 * N * I, 2 * I, 550 / I, 550 * N, 10
    FROM (SELECT 1 N FROM DUAL UNION ALL SELECT 2 FROM DUAL UNION ALL SELECT 3 FROM DUAL),
         (SELECT 1 I FROM DUAL UNION ALL SELECT 2 FROM DUAL);
