select 0 SEL, l.sequencia "Sequência",
       '( '||l.sequencia||' )'||nivra_pec.pkg_lote_abate.nome_pecuarista_lote(l.id_lote_abate)||' - '||nivra_pec.pkg_lote_abate.propriedade_rural_lote(l.id_lote_abate) "Propriedade Rural"
  from nivra_pec.lote_abate l, nivra_pec.ordem_compra_gado o
 where l.id_ordem_compra_gado = o.id_ordem_compra_gado
   and o.codigo_empresa = {CODIGO_EMPRESA}
   and l.data = '{DATA_ABATE}'
   and not exists (select 1 from nivra.clausula_in c where c.chave = 4 and c.numero = l.sequencia)
 order by l.sequencia
