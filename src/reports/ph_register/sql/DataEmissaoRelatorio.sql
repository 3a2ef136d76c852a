select data_emissao_relatorio
  from nivra_pec.parametros
  where codigo_empresa = :codigo_empresa
