// The web-analytics counter's inline snippet, built from the deployment's
// counter number and tag script address. Without a usable number there is
// no snippet at all.

// Safe inside an inline script element: no "</script>" can close it early.
const scriptLiteral = (value: string) => JSON.stringify(value).replace(/</g, '\\u003c')

export function analyticsSnippet(counterId: unknown, tagUrl: unknown): string | null {
  if (typeof counterId !== 'string' || !/^\d+$/.test(counterId)) return null
  if (typeof tagUrl !== 'string' || !/^https?:\/\//.test(tagUrl)) return null
  return '(function(m,e,t,r,i,k,a){'
    + 'm[i]=m[i]||function(){(m[i].a=m[i].a||[]).push(arguments)};m[i].l=1*new Date();'
    + 'for(var j=0;j<e.scripts.length;j++){if(e.scripts[j].src===r){return}}'
    + 'k=e.createElement(t);a=e.getElementsByTagName(t)[0];k.async=1;k.src=r;a.parentNode.insertBefore(k,a)'
    + `})(window,document,"script",${scriptLiteral(tagUrl)},"ym");`
    + `ym(${counterId},"init",{clickmap:true,trackLinks:true,accurateTrackBounce:true,webvisor:true});`
}
