export default defineEventHandler((event) => {
  setHeader(event, 'Content-Type', 'text/plain; charset=utf-8')
  const origin = useRuntimeConfig().site.url
  return [
    '# START norvalis robots',
    'User-agent: *',
    'Disallow: ',
    '',
    `Sitemap: ${origin}/sitemap.xml`,
    '# END norvalis robots',
    '',
  ].join('\n')
})
