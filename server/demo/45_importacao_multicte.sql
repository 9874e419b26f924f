-- What the Multi-CTe batch of company 1 needs to map and save both of its
-- demo CT-e under the configured freight category (31):
-- * the carrier's interstate freight CFOP 6353 taken as the entry CFOP 2352
--   (the CT-e 2.00 goes to that layout's screen, which maps by the category's
--   mapping rows instead of the automatic entry-tax rules);
-- * the second CT-e, 4610 of series 2 of TRANSPORTES RODOSUL LTDA, as the
--   integration delivered it: a CT-e 4.00 of the freight of the closed NF-e
--   2980, read by the current screen. Series 2 keeps it apart from that
--   carrier's CT-e 4610 of series 1, booked by company 2.
INSERT INTO KORVA_MAT.DEPARA_NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO_DE, SEQUENCIAL_CATEGORIA_ENTRADA,
    CODIGO_NATUREZA_OPERACAO_PARA)
  VALUES (6353, 31, 2352);

UPDATE KORVA_VEN.ITEM_MULTICTE
   SET CTE_SERIE = '2', CTE_CHAVE_ACESSO = '41261107654123000155570020000046101000046102', CTE_LOG_ERROS = NULL,
       CTE_XML = (SELECT REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(X.ARQUIVO_XML,
                     '41261107654123000155570010000000041000000043', '41261107654123000155570020000046101000046102'),
                     '<cCT>00000004</cCT>', '<cCT>00004610</cCT>'), '<serie>1</serie>', '<serie>2</serie>'),
                     '<nCT>4</nCT>', '<nCT>4610</nCT>'), '<cDV>7</cDV>', '<cDV>2</cDV>'),
                     '2300.00', '1470.00'), '<vICMS>276.00</vICMS>', '<vICMS>176.40</vICMS>'),
                     '<nFat>4</nFat>', '<nFat>4610</nFat>'), '<nProt>143120000000001</nProt>',
                     '<nProt>141260000004610</nProt>')
                    FROM KORVA_FIS.MDE_XMLNFE X WHERE X.ID_XMLNFE = 4402)
 WHERE ID_ITEM_MULTICTE = 2;
