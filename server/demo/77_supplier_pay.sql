-- Demo data of the receivables service Supplier Pay: the two forms of
-- customer credit analysis (the company's own, and Supplier Pay's, whose
-- FS-DA invoices are billed only once authorised) and a wholesale customer
-- of company 1 whose credit Supplier Pay analyses.

INSERT INTO KORVA_FIN.TIPO_ANALISE_CREDITO (FORMA_ANALISE_CREDITO, DESCRICAO, SUPPLIER_ENVIO_NFE_FSDA)
  VALUES (1, 'ANÁLISE INTERNA', 0);
INSERT INTO KORVA_FIN.TIPO_ANALISE_CREDITO (FORMA_ANALISE_CREDITO, DESCRICAO, SUPPLIER_ENVIO_NFE_FSDA)
  VALUES (2, 'SUPPLIER PAY', 0);
INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, NOME, RAZAO_SOCIAL, CGC, UF, CIDADE, TIPO_PESSOA, FORMA_ANALISE_CREDITO)
  VALUES (9702, 'ATACADÃO DE CARNES OESTE', 'ATACADÃO DE CARNES OESTE LTDA', '45.997.418/0001-53', 'SC', 'CHAPECÓ',
    'J', 2);
